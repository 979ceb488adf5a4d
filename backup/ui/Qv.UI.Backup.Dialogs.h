#pragma once

// The hosted-mode controllers' dialogs as the widgets show them: the location dialog and the
// staged progress window, owned by the active window.

#include "backup/Qv.Backup.ControllerSupport.h"

TBackupControllerDialogs BackupWidgetDialogs();

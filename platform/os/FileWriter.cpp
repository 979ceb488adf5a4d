/*
 * Repeats the write from where the last one stopped until all bytes are taken; an empty buffer
 * succeeds without a write.
 */
#include "platform/os/FileWriter.h"

#include <cerrno>
#include <cstring>

namespace QvOs {

bool WriteFully(QFileDevice& aFile, const char* aData, qint64 aSize, QString& aReason)
{
    for (qint64 done = 0; done < aSize;) {
        // Cleared so that a code found after a failure comes from this write, not an earlier call.
        errno = 0;
        const qint64 written = aFile.write(aData + done, aSize - done);
        if (written <= 0) {
            const int error = errno;
            aReason = aFile.error() != QFileDevice::NoError || error == 0
                          ? aFile.errorString()
                          : QString::fromLocal8Bit(std::strerror(error));
            errno = error; // the caller may give the code as well as the reason
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace QvOs

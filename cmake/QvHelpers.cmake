# Helpers that every folder's CMakeLists.txt uses. Sources are picked up by folder so that
# adding a unit never means editing a shared list.

set(QV_SOURCE_ROOT ${PROJECT_SOURCE_DIR})

# Reading the standard and Qt headers is most of what compiling a unit costs, so they are
# precompiled: once for the libraries (qv_precompiled) and once for the test programs
# (qv_precompiled_tests), every library and test program reusing one of the two. The compiler
# takes a precompiled header only where each definition it was made with is made alike, so each
# owner carries only the Qt definitions that all its users have (the libraries all link Core
# and Gui), and the headers of the test library, which differ by test program, stay out.
option(QV_PRECOMPILE_HEADERS "Precompile the standard and Qt headers" ON)
set(QV_PRECOMPILED_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
  <QLocale> <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QUuid> <QVariant>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
  <QApplication> <QCheckBox> <QComboBox> <QHBoxLayout> <QLabel> <QLineEdit> <QPainter>
  <QPushButton> <QToolButton> <QVBoxLayout> <QWidget>)

if(QV_PRECOMPILE_HEADERS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qv_precompiled.cpp CONTENT "")
  set(qv_precompiled_includes
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)
  add_library(qv_precompiled STATIC ${CMAKE_BINARY_DIR}/qv_precompiled.cpp)
  set_target_properties(qv_precompiled PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(qv_precompiled PRIVATE Qt6::Core Qt6::Gui)
  target_include_directories(qv_precompiled SYSTEM PRIVATE ${qv_precompiled_includes})
  target_precompile_headers(qv_precompiled PRIVATE ${QV_PRECOMPILED_HEADERS})
  if(QV_BUILD_TESTS)
    # Every test program links qv_testing: Core, Gui, Widgets, Sql, Test and the test framework.
    add_library(qv_precompiled_tests STATIC ${CMAKE_BINARY_DIR}/qv_precompiled.cpp)
    set_target_properties(qv_precompiled_tests PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(qv_precompiled_tests PRIVATE Qt6::Core Qt6::Gui GTest::gtest GTest::gmock)
    target_include_directories(qv_precompiled_tests SYSTEM PRIVATE ${qv_precompiled_includes})
    target_compile_definitions(qv_precompiled_tests PRIVATE QT_SQL_LIB QT_TESTLIB_LIB QT_WIDGETS_LIB)
    target_precompile_headers(qv_precompiled_tests PRIVATE
      ${QV_PRECOMPILED_HEADERS} <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endif()

# qv_use_precompiled_headers(NAME [TESTS])
# The library (or, with TESTS, test program) NAME compiles against the shared precompiled headers.
function(qv_use_precompiled_headers NAME)
  if(NOT QV_PRECOMPILE_HEADERS)
    return()
  endif()
  if("TESTS" IN_LIST ARGN)
    target_precompile_headers(${NAME} REUSE_FROM qv_precompiled_tests)
  else()
    target_precompile_headers(${NAME} REUSE_FROM qv_precompiled)
  endif()
endfunction()

function(_qv_collect OUT)
  set(files)
  foreach(dir ${ARGN})
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      continue()
    endif()
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${OUT} ${files} PARENT_SCOPE)
endfunction()

# Every library's folders and declared dependencies, one line each, for the include check of
# scripts/check-includes.sh: "name|folder folder|dependency dependency".
function(_qv_record_library NAME DIRS DEPENDS)
  file(RELATIVE_PATH base ${QV_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  set(folders)
  foreach(dir ${DIRS})
    if(dir STREQUAL ".")
      list(APPEND folders ${base})
    elseif(base STREQUAL "")
      list(APPEND folders ${dir})
    else()
      list(APPEND folders ${base}/${dir})
    endif()
  endforeach()
  list(JOIN folders " " folders)
  list(JOIN DEPENDS " " deps)
  set_property(GLOBAL APPEND PROPERTY QV_LIBRARY_RECORDS "${NAME}|${folders}|${deps}")
endfunction()

# Writes the records once every folder is read.
function(qv_write_library_records)
  get_property(records GLOBAL PROPERTY QV_LIBRARY_RECORDS)
  list(JOIN records "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/qv-libraries.txt "${text}\n")
endfunction()

# qv_add_library(NAME [DIRS dir...] [DEPENDS target...])
# A static library from the units in DIRS (default: this folder), below the one include root.
function(qv_add_library NAME)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DIRS;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_add_library(${NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  _qv_record_library(${NAME} "${ARG_DIRS}" "${ARG_DEPENDS}")
  _qv_collect(sources ${ARG_DIRS})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A folder with headers only (so far) still gives a target that others can link to.
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${QV_SOURCE_ROOT})
    target_link_libraries(${NAME} INTERFACE Qt6::Core ${ARG_DEPENDS})
    return()
  endif()
  _qv_collect(all ${ARG_DIRS})
  add_library(${NAME} STATIC ${all})
  target_include_directories(${NAME} PUBLIC ${QV_SOURCE_ROOT})
  target_link_libraries(${NAME} PUBLIC Qt6::Core ${ARG_DEPENDS})
  qv_use_precompiled_headers(${NAME})
endfunction()

# Each case of a test program as a CTest test with one label, a time-out and one environment
# setting; further arguments go to gtest_discover_tests.
function(_qv_discover_tests NAME LABELS TIMEOUT ENVIRONMENT)
  gtest_discover_tests(${NAME} ${ARGN}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES
      LABELS "${LABELS}"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
      TIMEOUT ${TIMEOUT}
      ENVIRONMENT "${ENVIRONMENT}"
      # The browser engine's sandbox cannot start for root, who runs the tests in CI; the
      # program itself always keeps it.
      ENVIRONMENT_MODIFICATION "QTWEBENGINE_DISABLE_SANDBOX=set:1")
endfunction()

# qv_add_test(NAME [DIRS dir...] [DEPENDS target...] [GUI] [DB] [TIMEOUT seconds]
#             [ZONE_PASS gtest-filter] [GROUPS Suite=prefix...])
# One test executable from DIRS/tests/*_test.cpp (default: this folder's tests/), each case a
# CTest test, labelled db, gui or unit. Every test runs under the offscreen platform, in UTC.
# ZONE_PASS runs the cases it selects a second time in Pacific/Auckland (daylight saving, the
# far side of UTC), as "Auckland.<case>": the date routines must not lean on UTC.
# GROUPS names the cases of suites beginning with Suite as "prefix.<case>", so that one program's
# behaviours can be run by name (ctest -R prefix).
function(qv_add_test NAME)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "GUI;DB" "TIMEOUT;ZONE_PASS" "DIRS;DEPENDS;GROUPS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_add_test(${NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(dirs)
  foreach(dir ${ARG_DIRS})
    list(APPEND dirs ${dir}/tests)
  endforeach()
  _qv_collect(sources ${dirs})
  if(NOT sources)
    return()
  endif()
  add_executable(${NAME} ${sources})
  target_link_libraries(${NAME} PRIVATE qv_testing ${ARG_DEPENDS})
  qv_use_precompiled_headers(${NAME} TESTS)
  # One label per test: lists do not survive the hand-over to discovered tests.
  set(labels unit)
  if(ARG_DB)
    set(labels db)
  elseif(ARG_GUI)
    set(labels gui)
  endif()
  set(grouped)
  foreach(group ${ARG_GROUPS})
    string(REPLACE "=" ";" parts "${group}")
    list(GET parts 0 suite)
    list(GET parts 1 prefix)
    list(APPEND grouped "${suite}*" "*/${suite}*")
    _qv_discover_tests(${NAME} "${labels}" ${ARG_TIMEOUT} "QT_QPA_PLATFORM=offscreen"
      TEST_PREFIX "${prefix}." TEST_FILTER "${suite}*:*/${suite}*")
  endforeach()
  if(grouped)
    list(JOIN grouped ":" others)
    _qv_discover_tests(${NAME} "${labels}" ${ARG_TIMEOUT} "QT_QPA_PLATFORM=offscreen"
      TEST_FILTER "-${others}")
  else()
    _qv_discover_tests(${NAME} "${labels}" ${ARG_TIMEOUT} "QT_QPA_PLATFORM=offscreen")
  endif()
  if(ARG_ZONE_PASS)
    # The test main takes the zone from QV_TEST_TZ and sets the offscreen platform itself.
    _qv_discover_tests(${NAME} "${labels}" ${ARG_TIMEOUT} "QV_TEST_TZ=Pacific/Auckland"
      TEST_PREFIX "Auckland." TEST_FILTER "${ARG_ZONE_PASS}")
  endif()
endfunction()

# qv_use_template_seeds(TARGET)
# Gives a test or benchmark the template dataset's seed scripts and keys, from which it builds
# the template of its sets of books: QV_SCHEMA_SEEDS and QV_SCHEMA_KEYS.
function(qv_use_template_seeds TARGET)
  target_compile_definitions(${TARGET} PRIVATE
    QV_SCHEMA_SEEDS="${QV_SOURCE_ROOT}/database/schema/templates"
    QV_SCHEMA_KEYS="${QV_SOURCE_ROOT}/database/schema/templates/TemplateKeys.conf")
endfunction()

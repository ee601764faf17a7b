# Common compile settings for every target of the project.
add_library(gc_options INTERFACE)
target_compile_options(gc_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# The Qt module macros are defined alike on every target, whichever modules it links,
# so that all targets can share one precompiled header.
target_compile_definitions(gc_options INTERFACE QT_USE_QSTRINGBUILDER
  QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_PRINTSUPPORT_LIB QT_DBUS_LIB QT_TESTLIB_LIB)

# One precompiled header of the Qt Core and standard pieces most files include.
add_library(gc_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
target_link_libraries(gc_pch PUBLIC Qt6::Core gc_options)
target_precompile_headers(gc_pch PUBLIC
  <QString> <QStringList> <QByteArray> <QDate> <QDateTime> <QVariant> <QHash> <QList>
  <vector> <string> <memory> <functional> <optional> <cstdint>)

# gc_use_pch(target): reuse the shared precompiled header; a target of tests/ reuses the tests'
# own (tests/CMakeLists.txt), which adds the printers of tests/support/printers.h.
function(gc_use_pch target)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
  if(dir MATCHES "^tests(/|$)" AND TARGET gc_test_pch)
    target_precompile_headers(${target} REUSE_FROM gc_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM gc_pch)
  endif()
  target_link_libraries(${target} PUBLIC gc_options)
endfunction()

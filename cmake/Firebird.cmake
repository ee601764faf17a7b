# Firebird 3 client library and its C++ interfaces.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_CLIENT_LIBRARY NAMES fbclient REQUIRED)
add_library(Firebird::fbclient UNKNOWN IMPORTED)
set_target_properties(Firebird::fbclient PROPERTIES
  IMPORTED_LOCATION ${FIREBIRD_CLIENT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})
# The system's Firebird root: engine plugins, intl, messages.
set(FIREBIRD_SYSTEM_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0" CACHE PATH "Firebird root of the installed engine")
find_program(GBAK_PROGRAM gbak)
find_program(ISQL_PROGRAM NAMES isql-fb isql)
find_program(FIREBIRD_SERVER_PROGRAM firebird PATHS /usr/sbin /usr/lib/x86_64-linux-gnu/firebird/3.0/bin)

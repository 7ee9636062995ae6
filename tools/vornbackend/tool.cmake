# The local backend serves HTTP with cpp-httplib and keeps its state in SQLite.
pkg_check_modules(VORNBACKEND_DEPS REQUIRED IMPORTED_TARGET cpp-httplib sqlite3)
target_link_libraries(${name} PRIVATE PkgConfig::VORNBACKEND_DEPS)

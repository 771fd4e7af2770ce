# Displays: the software 2D engine works on pixman, screenshots are PNG files.
pkg_check_modules(KX20_DISPLAY_DEPS REQUIRED IMPORTED_TARGET pixman-1 libpng)
target_link_libraries(platform PUBLIC PkgConfig::KX20_DISPLAY_DEPS)

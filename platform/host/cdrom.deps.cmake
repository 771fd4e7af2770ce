# The optical drive reads the file system of its disc images with libiso9660.
pkg_check_modules(ISO9660 REQUIRED IMPORTED_TARGET libiso9660 libcdio)
target_link_libraries(platform PUBLIC PkgConfig::ISO9660)

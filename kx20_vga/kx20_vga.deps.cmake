# Song pictures are JPEG streams.
pkg_check_modules(KX20_JPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(kx20_vga PUBLIC PkgConfig::KX20_JPEG)

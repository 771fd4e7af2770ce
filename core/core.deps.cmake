# SHA-256 of flash images (libcrypto of OpenSSL).
pkg_check_modules(KX20_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(core PUBLIC PkgConfig::KX20_CRYPTO)

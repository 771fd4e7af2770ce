# QR code of the phone-app panel
pkg_check_modules(KX20_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(tv PUBLIC PkgConfig::KX20_QRENCODE)

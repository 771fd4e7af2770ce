# EGL platform layer: Mesa's EGL and GLES2 (surfaceless display, llvmpipe).
pkg_check_modules(KX20_EGL_DEPS REQUIRED IMPORTED_TARGET egl glesv2)
target_link_libraries(platform PUBLIC PkgConfig::KX20_EGL_DEPS)

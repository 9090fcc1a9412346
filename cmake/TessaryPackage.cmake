# `cpack` in a build folder makes a Debian package of exactly what `cmake --install` installs, under /usr.
# Library dependencies come from dpkg-shlibdeps; the rest are the data and plugins the program loads at run
# time: the Inter typeface, the recogniser's English model and Qt's X11 platform plugin.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "push-to-talk dictation for the Linux desktop")
set(CPACK_PACKAGE_DESCRIPTION "Hold the dictation key, speak and let go: the speech is transcribed on the \
computer, corrected against your vocabulary and replacements, and typed into the focused application.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tessary developers <tessary@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-inter, pocketsphinx-en-us, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The Debian package of the installed files: `cmake --build build --target package` writes
# build/tavelin_<version>_<arch>.deb. The libraries it links come from dpkg-shlibdeps; what
# it loads at run time without linking is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelin)
set(CPACK_PACKAGE_VENDOR "Wendhaven Optik GmbH")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the hand-held USB video magnifier")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavelin shows the live picture of the hand-held USB video magnifier, a
reading aid for people with low vision, in a large window under five big
buttons, mirrors the device's own state, draws its reading mask and reading
line over the picture, and keeps running when the magnifier is unplugged
and plugged in again.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Not a native package: its version is the release and the package's own revision.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAVELIN_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
string(REGEX REPLACE "^www\\." "" maker_domain "${TAVELIN_MAKER_URL}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Wendhaven Optik GmbH <support@${maker_domain}>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${TAVELIN_MAKER_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GStreamer's elements (v4l2src, jpegdec, videoconvert, appsink) and Qt's platform plugins
# are loaded, not linked; so is the language data that reading aloud recognises with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, qt6-qpa-plugins, tesseract-ocr-eng, tesseract-ocr-deu")
# Qt's own German texts (dialog buttons); its Wayland plugin, without which a Wayland desktop
# shows the viewer through XWayland; the desktop's opener for the manual and a PDF viewer
# for it to open; the desktop's speech service for reading aloud (which brings a
# voice; without it the text only shows).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-wayland, xdg-utils, evince | okular | atril | qpdfview | pdf-viewer, speech-dispatcher")
# The strip of an install leaves the compiler's notes in; Debian's strips them too. The last
# install rule, after the executable's own.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVELIN_PRIVATE_DIR}/tavelin\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# The package target builds only what it installs (the install rules see to it), not the
# whole tree with its tests.
set(CMAKE_SKIP_PACKAGE_ALL_DEPENDENCY ON)
include(CPack)

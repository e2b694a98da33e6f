# cpack -G DEB in the build folder makes velmo-font-editor_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME velmo-font-editor)
set(CPACK_PACKAGE_VENDOR "VELMO")
set(CPACK_PACKAGE_CONTACT "VELMO Font Editor team <fonteditor@velmo-players.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the 16 x 16 bitmap fonts of the VELMO K7 and K9 players")
set(CPACK_PACKAGE_DESCRIPTION
    "Loads a VELMO player font (FONT.FOT or FONT.TCC), shows all its glyphs, edits them\nenlarged under a grid, previews a test string and saves the font byte for byte.\nIncludes velmo-font, a command-line companion.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.velmo-players.example/")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are loaded at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-liberation2, fonts-unifont")
include(CPack)

# What `cmake --install` puts into the prefix: the program in bin, its speech worker in libexec/tessary (where
# the program looks for it), the application's desktop entry, its icons in the hicolor theme, its AppStream
# metainfo and its notices. The word lists install with the cleanup pipeline.
set(TESSARY_DESKTOP_ID "app.wordmere.Wordmere")
set(TESSARY_SCREENSHOT_URL "" CACHE STRING
    "Address of the folder where the gallery's pictures are published, for the metainfo's screenshots")
set(TESSARY_RELEASE_DATE "2026-12-17" CACHE STRING "Date of this version's release, for the metainfo")

install(TARGETS tessary RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS tessary-gguf-worker RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/tessary")

install(FILES "${CMAKE_SOURCE_DIR}/data/${TESSARY_DESKTOP_ID}.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# The gallery's pictures a software centre shows, when they are published somewhere.
set(TESSARY_METAINFO_SCREENSHOTS "")
if(TESSARY_SCREENSHOT_URL)
    string(APPEND TESSARY_METAINFO_SCREENSHOTS "  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>The main window</caption>\n"
        "      <image>${TESSARY_SCREENSHOT_URL}/main-window-1060-expanded.png</image>\n"
        "    </screenshot>\n"
        "  </screenshots>\n")
endif()
set(metainfo "${CMAKE_BINARY_DIR}/share/metainfo/${TESSARY_DESKTOP_ID}.metainfo.xml")
configure_file("${CMAKE_SOURCE_DIR}/data/${TESSARY_DESKTOP_ID}.metainfo.xml.in" "${metainfo}" @ONLY)
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The icons are drawn by the application's own code at build time.
set(icons_root "${CMAKE_BINARY_DIR}/share/icons")
add_custom_command(OUTPUT "${icons_root}/hicolor/scalable/apps/${TESSARY_DESKTOP_ID}.svg"
    COMMAND tessary-icons "${CMAKE_BINARY_DIR}/share"
    DEPENDS tessary-icons
    COMMENT "Drawing the application's icons"
    VERBATIM)
add_custom_target(tessary_icons ALL DEPENDS "${icons_root}/hicolor/scalable/apps/${TESSARY_DESKTOP_ID}.svg")
install(DIRECTORY "${icons_root}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

install(FILES "${CMAKE_SOURCE_DIR}/src/Pages/notices/third-party-notices.txt"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tessary" RENAME copyright)

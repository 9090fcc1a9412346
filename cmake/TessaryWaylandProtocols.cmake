# Client code for Wayland protocols, generated with wayland-scanner.

pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_SCANNER)
    message(FATAL_ERROR "wayland-scanner not found (libwayland-bin)")
endif()

# The XML of a wlroots protocol as Debian ships it (with the wayland-protocols crate's sources), the newest
# copy when several crate versions are installed.
function(tessary_wlr_protocol_xml out name)
    file(GLOB candidates "/usr/share/cargo/registry/wayland-protocols-*/wlr-protocols/unstable/${name}.xml")
    list(SORT candidates)
    list(POP_BACK candidates xml)
    if(NOT xml)
        message(FATAL_ERROR "${name}.xml not found (librust-wayland-protocols-dev)")
    endif()
    set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# Generates each protocol's client header and code into the current binary folder, compiles the code into
# `target`, outside its unity batches, and puts the headers on its include path with `visibility`.
function(tessary_wayland_client_protocols target visibility)
    set(protocol_dir "${CMAKE_CURRENT_BINARY_DIR}/protocols")
    file(MAKE_DIRECTORY "${protocol_dir}")
    set(protocol_sources "")
    foreach(xml IN LISTS ARGN)
        get_filename_component(name "${xml}" NAME_WE)
        set(header "${protocol_dir}/${name}-client-protocol.h")
        set(code "${protocol_dir}/${name}-protocol.c")
        add_custom_command(OUTPUT "${header}" "${code}"
            COMMAND "${WAYLAND_SCANNER}" client-header "${xml}" "${header}"
            COMMAND "${WAYLAND_SCANNER}" private-code "${xml}" "${code}"
            DEPENDS "${xml}" VERBATIM)
        list(APPEND protocol_sources "${header}" "${code}")
    endforeach()
    target_sources(${target} PRIVATE ${protocol_sources})
    set_source_files_properties(${protocol_sources}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    target_include_directories(${target} ${visibility} "${protocol_dir}")
endfunction()

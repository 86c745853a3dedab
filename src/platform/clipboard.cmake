# The clipboard as text: on a Wayland compositor with a data-control protocol a watch of its own
# that sees every copy, elsewhere Qt's clipboard. The two protocols' client code is generated
# from their descriptions in protocols/.
enable_language(C)  # the generated protocol code
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

set(clipboard_protocols_out ${CMAKE_CURRENT_BINARY_DIR}/protocols)
file(MAKE_DIRECTORY ${clipboard_protocols_out})
set(clipboard_protocol_sources "")
foreach(protocol ext-data-control-v1 wlr-data-control-unstable-v1)
    set(xml ${CMAKE_CURRENT_LIST_DIR}/protocols/${protocol}.xml)
    add_custom_command(
        OUTPUT ${clipboard_protocols_out}/${protocol}-client.h ${clipboard_protocols_out}/${protocol}.c
        COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${clipboard_protocols_out}/${protocol}-client.h
        COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${clipboard_protocols_out}/${protocol}.c
        DEPENDS ${xml} VERBATIM)
    list(APPEND clipboard_protocol_sources
        ${clipboard_protocols_out}/${protocol}-client.h ${clipboard_protocols_out}/${protocol}.c)
endforeach()

add_library(tavoli_clipboard STATIC
    clipboard_source.cpp clipboard_source.h
    qt_clipboard_source.cpp qt_clipboard_source.h
    wayland_clipboard_source.cpp wayland_clipboard_source.h data_control_device.h
    ${clipboard_protocol_sources})
target_include_directories(tavoli_clipboard PUBLIC ${PROJECT_SOURCE_DIR}/src
    PRIVATE ${clipboard_protocols_out})
target_compile_options(tavoli_clipboard PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>)
set_target_properties(tavoli_clipboard PROPERTIES AUTOMOC ON)
target_link_libraries(tavoli_clipboard PUBLIC Qt6::Core PRIVATE Qt6::Gui PkgConfig::WAYLAND_CLIENT)

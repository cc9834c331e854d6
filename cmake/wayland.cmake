# The Wayland client library, and the code of the protocols beyond its core that the program's own
# framebuffer uses (viewporter, xdg-output), made by wayland-scanner from wayland-protocols' files:
# the target platterfall_wayland_protocols, which carries the library and the generated headers.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_PROTOCOLS_DIR)
    message(FATAL_ERROR "wayland-protocols is not installed (pkg-config finds no wayland-protocols)")
endif()
# The scanner runs on the machine that builds, whatever the build is for.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

enable_language(C)
set(PLATTERFALL_WAYLAND_GENERATED "${PROJECT_BINARY_DIR}/wayland")
file(MAKE_DIRECTORY "${PLATTERFALL_WAYLAND_GENERATED}")
set(PLATTERFALL_WAYLAND_CODE)
foreach(protocol stable/viewporter/viewporter unstable/xdg-output/xdg-output-unstable-v1)
    get_filename_component(name "${protocol}" NAME)
    set(xml "${WAYLAND_PROTOCOLS_DIR}/${protocol}.xml")
    set(header "${PLATTERFALL_WAYLAND_GENERATED}/${name}-client-protocol.h")
    set(code "${PLATTERFALL_WAYLAND_GENERATED}/${name}-protocol.c")
    add_custom_command(OUTPUT "${header}" "${code}"
        COMMAND "${WAYLAND_SCANNER}" client-header "${xml}" "${header}"
        COMMAND "${WAYLAND_SCANNER}" private-code "${xml}" "${code}"
        DEPENDS "${xml}" VERBATIM)
    list(APPEND PLATTERFALL_WAYLAND_CODE "${header}" "${code}")
endforeach()
# Generated code: built without the program's warnings.
add_library(platterfall_wayland_protocols STATIC ${PLATTERFALL_WAYLAND_CODE})
target_include_directories(platterfall_wayland_protocols PUBLIC "${PLATTERFALL_WAYLAND_GENERATED}")
target_link_libraries(platterfall_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

# Desktop integration: the launcher on the user's desktop, the choice of rendering, the GBK <-> QString crossing.
add_library(tavoli_desktop STATIC desktop_launcher.cpp desktop_launcher.h qt_text.h rendering.cpp rendering.h)
target_include_directories(tavoli_desktop PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavoli_desktop PUBLIC Qt6::Core tavoli_web)

# Desktop integration: the launcher on the user's desktop, the choice of rendering, Qt's own texts
# in Chinese, the Windows face names mapped to installed faces, the GBK <-> QString crossing.
add_library(tavoli_desktop STATIC desktop_launcher.cpp desktop_launcher.h font_substitutions.cpp
    font_substitutions.h qt_text.h qt_translations.cpp qt_translations.h rendering.cpp rendering.h
    web_accessibility.cpp web_accessibility.h)
target_include_directories(tavoli_desktop PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavoli_desktop PUBLIC Qt6::Core tavoli_web PRIVATE Qt6::Gui Qt6::DBus)

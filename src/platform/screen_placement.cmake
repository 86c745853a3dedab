# Windows placed within the screen's available area (the film list, history and main windows).
add_library(tavoli_screen_placement STATIC screen_placement.cpp screen_placement.h)
target_include_directories(tavoli_screen_placement PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(tavoli_screen_placement PRIVATE -Wall -Wextra)
target_link_libraries(tavoli_screen_placement PUBLIC Qt6::Widgets)

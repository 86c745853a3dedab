tavoli_ui_library(tavoli_skin skin.cpp skin.h)
target_link_libraries(tavoli_skin PUBLIC Qt6::Widgets PRIVATE tavoli_resources)

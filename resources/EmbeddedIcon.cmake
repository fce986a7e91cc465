# The program's icon picture compiled into tavistel_resources (EmbeddedIcon.h).
set(icon_picture ${CMAKE_CURRENT_SOURCE_DIR}/pictures/icon.bmp)
set(icon_source ${CMAKE_CURRENT_BINARY_DIR}/pictures/icon.cpp)
add_custom_command(OUTPUT ${icon_source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${icon_picture} -DOUTPUT=${icon_source} -DSYMBOL=picture_icon
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBinary.cmake
    DEPENDS ${icon_picture} ${PROJECT_SOURCE_DIR}/cmake/EmbedBinary.cmake
    COMMENT "Embedding the program's icon")
target_sources(tavistel_resources PRIVATE ${icon_source} ${CMAKE_CURRENT_SOURCE_DIR}/EmbeddedIcon.cpp)

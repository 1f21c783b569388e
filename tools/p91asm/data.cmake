# Print formats: every data/formats/<name>.p91s assembles into <NAME>.P91 beside the other
# shipped data files. An empty or missing folder gives no formats.
file(GLOB DE91_FORMAT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/formats/*.p91s)
set(DE91_FORMAT_OUTPUTS)
foreach(src ${DE91_FORMAT_SOURCES})
  get_filename_component(stem ${src} NAME_WE)
  string(TOUPPER ${stem} stem)
  add_custom_command(OUTPUT ${DE91_DATA_DIR}/${stem}.P91
    COMMAND p91asm build --out ${DE91_DATA_DIR} ${src}
    DEPENDS p91asm ${src}
    COMMENT "Assembling the print format ${stem}.P91"
    VERBATIM)
  list(APPEND DE91_FORMAT_OUTPUTS ${DE91_DATA_DIR}/${stem}.P91)
endforeach()
add_custom_target(de91_formats DEPENDS ${DE91_FORMAT_OUTPUTS})
add_dependencies(de91_data de91_formats)

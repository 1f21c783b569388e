# The printer driver files, compiled from data/drivers/<name>.drv.src into <NAME>.DRV.
file(GLOB DE91_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/drivers/*.drv.src)
set(DE91_DRIVER_FILES)
foreach(src ${DE91_DRIVER_SOURCES})
  get_filename_component(name ${src} NAME)
  string(REGEX REPLACE "\\.drv\\.src$" "" stem ${name})
  string(TOUPPER ${stem} stem)
  set(out ${DE91_DATA_DIR}/${stem}.DRV)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DE91_DATA_DIR}
    COMMAND drvc ${src} ${out}
    DEPENDS drvc ${src}
    COMMENT "Compiling the printer driver ${stem}.DRV"
    VERBATIM)
  list(APPEND DE91_DRIVER_FILES ${out})
endforeach()
add_custom_target(de91_drivers DEPENDS ${DE91_DRIVER_FILES})
add_dependencies(de91_data de91_drivers)

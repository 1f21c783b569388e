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

# Laser form images: each format's drawn pages as PCL, <IMAGE>.HP for every image its data-only
# pages name with `laser IMAGE`, or <NAME>.HP when it names none. The names are read here only to
# tell the build which files come out; p91asm decides, and a stamp marks each source as done.
set(DE91_LASER_STAMPS)
foreach(src ${DE91_FORMAT_SOURCES})
  get_filename_component(stem ${src} NAME_WE)
  string(TOUPPER ${stem} upper)
  file(STRINGS ${src} lines ENCODING UTF-8)
  set(images)
  set(drawn FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*[#|]")
      continue()
    endif()
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "(^|[ \t])section[ \t]+1([ \t]|$)")
      set(drawn TRUE)
    endif()
    string(REGEX MATCHALL "(^|[ \t])laser[ \t]+(\"[^\"]+\"|[^ \t\"]+)" hits "${line}")
    foreach(hit IN LISTS hits)
      string(REGEX REPLACE "^[ \t]*laser[ \t]+\"?([^\"]*)\"?$" "\\1" name "${hit}")
      list(APPEND images ${DE91_DATA_DIR}/${name}.HP)
    endforeach()
  endforeach()
  if(NOT drawn)
    continue()
  endif()
  if(NOT images)
    set(images ${DE91_DATA_DIR}/${upper}.HP)
  endif()
  list(REMOVE_DUPLICATES images)
  set(stamp ${CMAKE_BINARY_DIR}/laser-images/${stem}.stamp)
  add_custom_command(OUTPUT ${stamp}
    BYPRODUCTS ${images}
    COMMAND p91asm laser --out ${DE91_DATA_DIR} ${src}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/laser-images
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS p91asm ${src}
    COMMENT "Drawing the laser form images of ${upper}"
    VERBATIM)
  list(APPEND DE91_LASER_STAMPS ${stamp})
endforeach()
add_custom_target(de91_laser_images DEPENDS ${DE91_LASER_STAMPS})
add_dependencies(de91_data de91_laser_images)

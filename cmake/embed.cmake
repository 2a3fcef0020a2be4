# Turns every PNG under assets/ into a constant byte array compiled into the program.
# For assets/foo_bar.png the generated header declares
#   extern const unsigned char embedded_foo_bar[]; extern const unsigned int embedded_foo_bar_len;
function(vandrel_embed_assets target dir)
  file(GLOB pngs CONFIGURE_DEPENDS ${dir}/*.png)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(cpp_files "")
  set(header "// Generated: images compiled into the program.\n#pragma once\n")
  foreach(png ${pngs})
    get_filename_component(base ${png} NAME_WE)
    set(cpp ${out_dir}/embedded_${base}.cpp)
    add_custom_command(OUTPUT ${cpp}
      COMMAND ${CMAKE_COMMAND} -DIN=${png} -DOUT=${cpp} -DNAME=embedded_${base}
              -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_one.cmake
      DEPENDS ${png} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_one.cmake)
    list(APPEND cpp_files ${cpp})
    string(APPEND header "extern const unsigned char embedded_${base}[];\nextern const unsigned int embedded_${base}_len;\n")
  endforeach()
  file(MAKE_DIRECTORY ${out_dir})
  file(WRITE ${out_dir}/embedded_assets.h.new "${header}")
  configure_file(${out_dir}/embedded_assets.h.new ${out_dir}/embedded_assets.h COPYONLY)
  if(cpp_files)
    add_library(${target} STATIC ${cpp_files})
  else()
    file(WRITE ${out_dir}/embedded_none.cpp "// no embedded assets\n")
    add_library(${target} STATIC ${out_dir}/embedded_none.cpp)
  endif()
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()

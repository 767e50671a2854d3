# The song as a generated C++ byte array, for the builds that link it into the program. Generated
# code: compiled without the project's warnings.
function(zarnex_song_source out)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/song_data.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${ZARNEX_SONG} -DOUTPUT=${cpp} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_song.cmake
    DEPENDS ${ZARNEX_SONG} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_song.cmake
    COMMENT "Embedding the song")
  set_source_files_properties(${cpp} PROPERTIES COMPILE_OPTIONS -w)
  set(${out} ${cpp} PARENT_SCOPE)
endfunction()

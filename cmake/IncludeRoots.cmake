# Each library sees the headers of its own sources and of the libraries it links, no others:
# its headers are linked into an include root of its own in the build tree, under their paths
# in the source tree, and that root is its include path. An include of a layer above, or of a
# library not linked, then fails to compile.
function(tavelin_include_root target)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${folder})
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        if(source MATCHES "\\.h$" AND NOT IS_ABSOLUTE ${source})
            get_filename_component(sub ${source} DIRECTORY)
            file(MAKE_DIRECTORY ${root}/${folder}/${sub})
            file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${root}/${folder}/${source}
                 SYMBOLIC)
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

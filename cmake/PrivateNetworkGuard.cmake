# Read by ctest before it runs anything (a TEST_INCLUDE_FILES of the top
# folder). The tests broadcast discovery requests and open the console's
# ports: they run only in a private network namespace whose one interface is
# loopback (scripts/netns, as `make test` does; each topology test makes its
# own namespaces from there). Anywhere else, say so and run nothing.
if(EXISTS /proc/net/dev)
  file(STRINGS /proc/net/dev lines REGEX ":")
  set(others)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^ *([^:]+):.*" "\\1" name "${line}")
    if(NOT name STREQUAL "lo")
      list(APPEND others ${name})
    endif()
  endforeach()
  if(others)
    list(JOIN others ", " names)
    message(FATAL_ERROR "The tests run inside a private network namespace, and this one has "
                        "the adapters ${names}: run them as `scripts/netns ctest ...` (or `make test`).")
  endif()
endif()

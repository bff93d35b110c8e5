# One target that carries the settings every other target shares.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# The schema's version each database must have: the number of its latest change in
# db/migraciones (local-NNN-*.sql, central-NNN-*.sql; 1 is the first schema).
foreach(lado local central)
  set(CORVELLA_ESQUEMA_${lado} 1)
  file(GLOB cambios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/db/migraciones/${lado}-*.sql)
  foreach(cambio ${cambios})
    get_filename_component(nombre ${cambio} NAME)
    string(REGEX MATCH "^${lado}-0*([0-9]+)-" _ ${nombre})
    if(CMAKE_MATCH_1 GREATER CORVELLA_ESQUEMA_${lado})
      set(CORVELLA_ESQUEMA_${lado} ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()

add_library(corvella_settings INTERFACE)
target_compile_options(corvella_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
target_compile_definitions(corvella_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS
  CORVELLA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  CORVELLA_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  CORVELLA_VERSION_REVISION=${PROJECT_VERSION_PATCH}
  CORVELLA_ESQUEMA_LOCAL=${CORVELLA_ESQUEMA_local}
  CORVELLA_ESQUEMA_CENTRAL=${CORVELLA_ESQUEMA_central})

# A build that checks memory and undefined behaviour at run time (build-asan):
# every target compiles and links with AddressSanitizer and UndefinedBehaviorSanitizer
# (with the out-of-range conversions of a double to an integer, which GCC leaves out of
# "undefined"), the first report ends the program, and every program carries the
# run-time options of cmake/sanitizers.cpp.
option(CORVELLA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(CORVELLA_SANITIZE)
  target_compile_options(corvella_settings INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(corvella_settings INTERFACE -fsanitize=address,undefined)
  target_sources(corvella_settings INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizers.cpp>)
  target_compile_definitions(corvella_settings INTERFACE
    CORVELLA_LSAN_SUPRESIONES="${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
  # Qt's JPEG plugin, loaded when a screen shows a picture, brings libjpeg, whose
  # thread-local value glibc then keeps in a small block of the heap; this GCC's leak
  # checker reads the size of such a block from bytes that its own allocator does not
  # keep there, and at the program's end it may crash walking that garbage ("Tracer
  # caught signal 11"), depending on what the heap held.  Loaded with every program
  # from the start, libjpeg keeps its value in the initial thread-local area instead.
  find_library(CORVELLA_LIBJPEG NAMES libjpeg.so.62 jpeg)
  if(CORVELLA_LIBJPEG)
    target_link_options(corvella_settings INTERFACE
      "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--push-state,--no-as-needed,${CORVELLA_LIBJPEG},--pop-state>")
  endif()
endif()

# The project's own compile and link flags as one INTERFACE target, toneria_build_flags: warnings,
# -Werror on request, the usual hardening of Debian's own packages, the sanitizers on request.
# toneria_apply_build_flags() links it into every library and program defined in this source tree, so
# a third-party project added with add_subdirectory (GoogleTest from source) keeps its own flags.
include(CheckCXXCompilerFlag)

add_library(toneria_build_flags INTERFACE)
target_compile_options(toneria_build_flags INTERFACE -Wall -Wextra $<$<BOOL:${TONERIA_WERROR}>:-Werror>)

if(NOT EMSCRIPTEN)
  target_compile_definitions(toneria_build_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_compile_options(toneria_build_flags INTERFACE -fstack-protector-strong)
  # Probes of the stack a page at a time, and the processor's control-flow checks, where this
  # compiler has them for this target. mingw-w64's GCC accepts the stack probes but fails inside on
  # the unwind tables of Windows (an internal compiler error), and Windows probes its stack itself.
  set(toneria_hardening -fcf-protection)
  if(NOT TONERIA_WINDOWS)
    list(APPEND toneria_hardening -fstack-clash-protection)
  endif()
  foreach(flag ${toneria_hardening})
    string(MAKE_C_IDENTIFIER "TONERIA_HAS${flag}" var)
    check_cxx_compiler_flag(${flag} ${var})
    if(${var})
      target_compile_options(toneria_build_flags INTERFACE ${flag})
    endif()
  endforeach()
  if(TONERIA_WINDOWS)
    # PE files have no RELRO, and mingw-w64 takes the stack protector and the fortified functions
    # from its libssp.
    target_link_options(toneria_build_flags INTERFACE -fstack-protector-strong)
  else()
    target_link_options(toneria_build_flags INTERFACE -Wl,-z,relro -Wl,-z,now)
  endif()
endif()

if(TONERIA_SANITIZE)
  target_compile_options(toneria_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(toneria_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TONERIA_LIBFUZZER)
  # Coverage for libFuzzer in every object; the harnesses add libFuzzer's own main when they link.
  target_compile_options(toneria_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(toneria_build_flags INTERFACE -fsanitize=address,undefined)
endif()

function(toneria_apply_build_flags_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${t} PRIVATE toneria_build_flags)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${sub}" NORMALIZE inside)
    if(inside)
      toneria_apply_build_flags_in(${sub})
    endif()
  endforeach()
endfunction()

# Called once at the end of the top CMakeLists.txt, when every target exists.
function(toneria_apply_build_flags)
  toneria_apply_build_flags_in(${PROJECT_SOURCE_DIR})
endfunction()

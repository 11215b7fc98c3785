# Static linking of the CGI program. A web server starts the program once per
# request, so the dynamic loader's work (finding, mapping and relocating
# libstdc++, libpng, zlib, libm and libc) would be paid on every request.
#
#   pdf417_link_static(<executable>)
#
# links libpng and zlib from their static archives and the whole program as
# a static position-independent executable (-static-pie) where every static
# library exists and the toolchain can, else the C++ runtime statically with
# a dynamic libc, else dynamically; the configure output says which. A plain
# -static link is never used: it would give up address randomisation of the
# code of a program that reads hostile input. Other consumers of the renderer
# (tests, benchmarks) keep the shared libraries.
# PDF417_STATIC_CGI=OFF turns it off; sanitizer builds link dynamically.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

option(PDF417_STATIC_CGI "Link pdf417.cgi statically where the static libraries exist" ON)

# Absolute path of a compiler-provided file, or empty when the compiler does
# not have it.
function(_pdf417_compiler_file name out)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# In the interface of `library`, libpng and zlib become the static archives
# for consumers whose PDF417_STATIC_LINK property is set, and stay what they
# were for everyone else.
function(_pdf417_static_png_for library archives)
  get_target_property(items ${library} INTERFACE_LINK_LIBRARIES)
  if(NOT items)
    return()
  endif()
  set(static "$<BOOL:$<TARGET_PROPERTY:PDF417_STATIC_LINK>>")
  set(result "")
  set(replaced FALSE)
  foreach(item IN LISTS items)
    if(item MATCHES "^(PNG::PNG|ZLIB::ZLIB)$" OR item MATCHES "/lib(png[0-9]*|z)\\.so")
      list(APPEND result "$<$<NOT:${static}>:${item}>")
      if(NOT replaced)
        foreach(archive IN LISTS archives)
          list(APPEND result "$<${static}:${archive}>")
        endforeach()
        set(replaced TRUE)
      endif()
    else()
      list(APPEND result "${item}")
    endif()
  endforeach()
  set_property(TARGET ${library} PROPERTY INTERFACE_LINK_LIBRARIES "${result}")
endfunction()

function(pdf417_link_static target)
  if(NOT PDF417_STATIC_CGI)
    message(STATUS "${target}: dynamic linking (PDF417_STATIC_CGI is OFF)")
    return()
  endif()
  if(PDF417_SANITIZE)
    message(STATUS "${target}: dynamic linking (sanitizer build)")
    return()
  endif()

  find_library(PDF417_PNG_ARCHIVE NAMES libpng16.a libpng.a)
  find_library(PDF417_ZLIB_ARCHIVE NAMES libz.a)
  find_path(PDF417_PNG_INCLUDE_DIR png.h PATH_SUFFIXES libpng16 libpng)
  _pdf417_compiler_file(libstdc++.a stdcxx_archive)
  _pdf417_compiler_file(libc.a c_archive)
  _pdf417_compiler_file(libm.a m_archive)

  set(png_static FALSE)
  if(PDF417_PNG_ARCHIVE AND PDF417_ZLIB_ARCHIVE AND TARGET render)
    set(archives ${PDF417_PNG_ARCHIVE} ${PDF417_ZLIB_ARCHIVE} m)
    set(CMAKE_REQUIRED_LIBRARIES ${archives})
    set(CMAKE_REQUIRED_INCLUDES ${PDF417_PNG_INCLUDE_DIR})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles([[
      #include <png.h>
      int main() { return png_create_write_struct(PNG_LIBPNG_VER_STRING, 0, 0, 0) ? 0 : 1; }
    ]] PDF417_PNG_ARCHIVE_LINKS)
    if(PDF417_PNG_ARCHIVE_LINKS)
      _pdf417_static_png_for(render "${archives}")
      set_property(TARGET ${target} PROPERTY PDF417_STATIC_LINK ON)
      set(png_static TRUE)
    endif()
  endif()

  set(fully FALSE)
  if(png_static AND stdcxx_archive AND c_archive AND m_archive)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles([[
      #include <png.h>
      #include <cstdlib>
      #include <ctime>
      #include <new>
      int main() {
        png_time t;
        png_convert_from_time_t(&t, std::time(nullptr));
        char* p = new char[16];
        delete[] p;
        return std::getenv("QUERY_STRING") ? 0 : 1;
      }
    ]] PDF417_STATIC_PIE_LINKS)
    set(fully ${PDF417_STATIC_PIE_LINKS})
    # libfcgi, for the FastCGI mode, from its archive too.
    if(fully AND FCGI_LIBRARY MATCHES "\\.a$")
      list(APPEND CMAKE_REQUIRED_LIBRARIES ${FCGI_LIBRARY})
      set(CMAKE_REQUIRED_INCLUDES ${PDF417_PNG_INCLUDE_DIR} ${FCGI_INCLUDE_DIR})
      check_cxx_source_compiles([[
        #include <fcgiapp.h>
        int main() { return FCGX_Init(); }
      ]] PDF417_STATIC_PIE_FCGI_LINKS)
      set(fully ${PDF417_STATIC_PIE_FCGI_LINKS})
    endif()
  endif()

  if(fully)
    target_link_options(${target} PRIVATE -static-pie)
    message(STATUS "${target}: linked as a static PIE (libc, libstdc++, libpng, zlib, libfcgi static)")
  elseif(stdcxx_archive)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    if(png_static)
      message(STATUS "${target}: libstdc++, libpng and zlib static; libc dynamic (no static-pie libc)")
    else()
      message(STATUS "${target}: libstdc++ static; libpng, zlib and libc dynamic (no static libpng/zlib)")
    endif()
  elseif(png_static)
    message(STATUS "${target}: libpng and zlib static; libstdc++ and libc dynamic (no libstdc++.a)")
  else()
    message(STATUS "${target}: dynamic linking (no static libraries found)")
  endif()
endfunction()

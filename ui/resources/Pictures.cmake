# The program's pictures, drawn from their SVG sources at build time, so that the program needs
# no SVG renderer (nor Qt's SVG module, which Qt for Windows may lack) and decodes no image file
# when it starts: what it shows is compiled in as plain pixels (RescuersPictures.h).
#   mainicon-16/32/48           the window's icon, at the sizes the window system is given
#   check-16                    the OK button's check mark, and
#   check-disabled-16           its greyed image for the disabled state (16 pixels: the style's
#                               button icon size, the window being never scaled)
#   rescuers.ico                the main icon for Windows at 16, 24, 32, 48 and 256 pixels
# rsvg-convert (Debian's librsvg2-bin) draws the PNG images; ImageMagick turns them into rows of
# RGBA bytes and packs the .ico; EmbedPictures.cmake writes the bytes into the header.
#
# For other folders (the Windows resource script), after ui/ is added:
#   RESCUERS_PICTURES_DIR   the folder of the generated pictures
#   RESCUERS_WINDOWS_ICON   the full path of rescuers.ico
#   rescuers_pictures       the target that makes them all (add_dependencies on it)
find_program(RESCUERS_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(RESCUERS_IMAGEMAGICK NAMES convert-im6.q16 magick convert REQUIRED)

set(RESCUERS_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures CACHE INTERNAL
    "The folder of the pictures drawn from the SVG sources")
set(RESCUERS_WINDOWS_ICON ${RESCUERS_PICTURES_DIR}/rescuers.ico CACHE INTERNAL
    "The main icon for Windows, at 16, 24, 32, 48 and 256 pixels")

set(_pictures_source ${CMAKE_CURRENT_SOURCE_DIR}/resources)

# rescuers_draw_picture(SVG SIZE OUTPUT): the SVG drawn square at SIZE pixels into OUTPUT.
function(rescuers_draw_picture svg size output)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${RESCUERS_PICTURES_DIR}
        COMMAND ${RESCUERS_RSVG_CONVERT} --width=${size} --height=${size} --format=png
                --output=${output} ${_pictures_source}/${svg}
        DEPENDS ${_pictures_source}/${svg}
        COMMENT "Drawing ${svg} at ${size} pixels"
        VERBATIM)
endfunction()

set(RESCUERS_PICTURE_FILES "")
foreach(size 16 24 32 48 256)
    rescuers_draw_picture(mainicon.svg ${size} ${RESCUERS_PICTURES_DIR}/mainicon-${size}.png)
endforeach()
rescuers_draw_picture(check.svg 16 ${RESCUERS_PICTURES_DIR}/check-16.png)
rescuers_draw_picture(check-disabled.svg 16 ${RESCUERS_PICTURES_DIR}/check-disabled-16.png)

# The .ico keeps each size as it was drawn; the 256-pixel image stays PNG inside it, as Windows
# expects. No time stamps go in, so that the same pictures give the same bytes.
set(_ico_sizes "")
foreach(size 16 24 32 48 256)
    list(APPEND _ico_sizes ${RESCUERS_PICTURES_DIR}/mainicon-${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${RESCUERS_WINDOWS_ICON}
    COMMAND ${RESCUERS_IMAGEMAGICK} ${_ico_sizes} -define png:exclude-chunks=date,time
            ${RESCUERS_WINDOWS_ICON}
    DEPENDS ${_ico_sizes}
    COMMENT "Packing the main icon for Windows"
    VERBATIM)

# What the program itself shows, as rows of 8-bit RGBA pixels in a generated header: reading
# them takes no image decoder, and so no search for Qt's image plug-ins either.
set(RESCUERS_PICTURES_HEADER ${RESCUERS_PICTURES_DIR}/RescuersPictures.h)
set(_embedded "")
set(_raw_files "")
foreach(entry MainIcon16:mainicon-16:16 MainIcon32:mainicon-32:32 MainIcon48:mainicon-48:48
              Check16:check-16:16 CheckDisabled16:check-disabled-16:16)
    string(REPLACE ":" ";" fields ${entry})
    list(GET fields 1 stem)
    set(raw ${RESCUERS_PICTURES_DIR}/${stem}.rgba)
    add_custom_command(
        OUTPUT ${raw}
        COMMAND ${RESCUERS_IMAGEMAGICK} ${RESCUERS_PICTURES_DIR}/${stem}.png -depth 8 RGBA:${raw}
        DEPENDS ${RESCUERS_PICTURES_DIR}/${stem}.png
        COMMENT "Taking the pixels of ${stem}.png"
        VERBATIM)
    list(APPEND _embedded ${entry})
    list(APPEND _raw_files ${raw})
endforeach()
string(REPLACE ";" "," _embedded "${_embedded}")
add_custom_command(
    OUTPUT ${RESCUERS_PICTURES_HEADER}
    COMMAND ${CMAKE_COMMAND} -DPICTURES=${_embedded} -DFOLDER=${RESCUERS_PICTURES_DIR}
            -DHEADER=${RESCUERS_PICTURES_HEADER} -P ${_pictures_source}/EmbedPictures.cmake
    DEPENDS ${_raw_files} ${_pictures_source}/EmbedPictures.cmake
    COMMENT "Writing the pictures' pixels into RescuersPictures.h"
    VERBATIM)

add_custom_target(rescuers_pictures ALL DEPENDS ${RESCUERS_PICTURES_HEADER} ${RESCUERS_WINDOWS_ICON})

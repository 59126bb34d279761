# The program's pictures, drawn from their SVG sources at build time, so that the program reads
# small ready-made PNG images and needs no SVG renderer when it starts (nor Qt's SVG module at
# all, which Qt for Windows may lack):
#   mainicon-16/32/48.png       the window's icon, at the sizes the window system is given
#   check-16.png                the OK button's check mark, and
#   check-disabled-16.png       its greyed image for the disabled state (16 pixels: the style's
#                               button icon size, the window being never scaled)
#   rescuers.ico                the main icon for Windows at 16, 24, 32, 48 and 256 pixels
# rsvg-convert (Debian's librsvg2-bin) draws the PNG images; ImageMagick packs the .ico.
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

# What the program itself holds (ui/Ug1_1.cpp names them).
set(RESCUERS_PROGRAM_PICTURES mainicon-16.png mainicon-32.png mainicon-48.png check-16.png
                              check-disabled-16.png)
set(_program_picture_paths "")
foreach(name ${RESCUERS_PROGRAM_PICTURES})
    list(APPEND _program_picture_paths ${RESCUERS_PICTURES_DIR}/${name})
endforeach()
add_custom_target(rescuers_pictures DEPENDS ${_program_picture_paths} ${RESCUERS_WINDOWS_ICON})

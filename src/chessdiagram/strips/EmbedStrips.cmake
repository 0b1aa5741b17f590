# Writes a C++ source that holds the piece strips, the BMP files of this folder, as constant bytes:
#   cmake -DOUTPUT=<source to write> -P EmbedStrips.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PieceStripCells.cmake)
string(REPEAT "0x..," 16 line_of_bytes)
set(source "// Made by the build from src/chessdiagram/strips/*.bmp, which tools/piecestrips writes.\n"
           "// To change the pieces, change the generator and run\n"
           "// `cmake --build build --target piecestrips-update`, then commit the BMP files.\n"
           "#include \"ChessDiagramStrips.h\"\n\nnamespace {\n")
string(JOIN "" source ${source})
foreach(cell ${PIECE_STRIP_CELLS})
    file(READ ${PIECE_STRIP_FOLDER}/strip${cell}.bmp hex HEX)
    string(LENGTH "${hex}" digits)
    if(digits EQUAL 0)
        message(FATAL_ERROR "${PIECE_STRIP_FOLDER}/strip${cell}.bmp is missing or empty")
    endif()
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(${line_of_bytes})" "\\1\n" bytes "${bytes}")
    string(APPEND source "const unsigned char kStrip${cell}[${size}] = {\n${bytes}\n};\n")
endforeach()
string(APPEND source "}  // namespace\n\n")
foreach(cell ${PIECE_STRIP_CELLS})
    string(APPEND source "const std::span<const unsigned char> PieceStrip${cell}(kStrip${cell});\n")
endforeach()
file(WRITE ${OUTPUT} "${source}")

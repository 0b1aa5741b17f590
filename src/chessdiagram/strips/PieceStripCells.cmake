# The cell sizes, in pixels, of the diagram's piece strips: one BMP file strip<cell>.bmp each in
# this folder. The generator (tools/piecestrips), the embedding (EmbedStrips.cmake) and the
# diagram's strip names (PieceStrip<cell>) all take their sizes from here.
set(PIECE_STRIP_CELLS 32 40 64 80)
set(PIECE_STRIP_FOLDER ${CMAKE_CURRENT_LIST_DIR})

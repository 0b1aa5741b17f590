// Makes the chess diagram's piece strips and writes them as BMP files, strip<cell>.bmp for each
// cell size of PIECE_STRIP_CELLS (src/chessdiagram/strips/PieceStripCells.cmake), into a folder.
// src/chessdiagram/strips is where the build takes them from; the build target
// piecestrips-update rewrites them there.
//
//   piecestrips <output folder> [<folder for PNG previews>]
//
// The pieces are drawn here from our own outlines (Qt painter paths in a 100 x 100 design box,
// y down). A white piece is its shapes filled white and outlined black, back to front, with its
// detail lines in black; a black piece is the same silhouette in black, with the white piece's
// inner lines (those clear of the silhouette's edge) in white.
//
// A strip is a grid of 6 x 4 square cells: columns pawn, knight, bishop, rook, queen, king;
// rows white pieces, their masks, black pieces, their masks. Image rows use exactly white for the
// white pieces' fill, the black pieces' inner lines and the background, and exactly black for the
// white pieces' outlines and the black pieces' bodies. In a mask white is transparent and every
// other colour opaque; both mask rows are the same. Strips of cells up to 40 pixels are 4-bit BMP
// files and soften the edges with grey and silver; larger ones are 1-bit.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int kSupersample = 8;
constexpr int kColumns = 6;

// Small pieces need their edges softened to stay recognisable.
constexpr bool FourBitStrip(int cell) {
    return cell <= 40;
}

enum Shade : std::uint8_t { kBlack, kGrey, kSilver, kWhite };

// One piece at supersampled resolution.
struct PieceArt {
    int size = 0;
    std::vector<bool> inside;       // the silhouette
    std::vector<bool> white_fill;   // the white piece's white samples
    std::vector<bool> black_holes;  // the black piece's white samples
};

// One cell at final resolution.
struct Cell {
    std::vector<Shade> white_image, black_image, mask;
};

std::vector<bool> Dark(const QImage& image) {
    std::vector<bool> ink(size_t(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            ink[size_t(y) * image.width() + x] = line[x] < 128;
    }
    return ink;
}

// Everything that cannot be reached from the picture's border without crossing ink.
std::vector<bool> Enclosed(const std::vector<bool>& ink, int size) {
    std::vector<bool> outside(ink.size(), false);
    std::deque<int> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= size || y >= size)
            return;
        const size_t i = size_t(y) * size + x;
        if (ink[i] || outside[i])
            return;
        outside[i] = true;
        todo.push_back(int(i));
    };
    for (int i = 0; i < size; ++i) {
        visit(i, 0);
        visit(i, size - 1);
        visit(0, i);
        visit(size - 1, i);
    }
    while (!todo.empty()) {
        const int i = todo.front();
        todo.pop_front();
        visit(i % size - 1, i / size);
        visit(i % size + 1, i / size);
        visit(i % size, i / size - 1);
        visit(i % size, i / size + 1);
    }
    std::vector<bool> enclosed(ink.size());
    for (size_t i = 0; i < ink.size(); ++i)
        enclosed[i] = !outside[i];
    return enclosed;
}

// ---- The pieces, in a 100 x 100 design box (y down), standing on the line y = 91 ----

struct PieceDesign {
    std::vector<QPainterPath> layers;  // closed shapes, back to front
    QPainterPath lines;                // open detail strokes
    QPainterPath dots;                 // small filled details
};

QPainterPath Ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath Circle(double cx, double cy, double r) {
    return Ellipse(cx, cy, r, r);
}

QPainterPath RoundRect(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A foot that widens from a collar at y = top to the base line at y = bottom.
QPainterPath Flare(double top, double top_half, double bottom, double bottom_half) {
    QPainterPath path;
    path.moveTo(50 - top_half, top);
    path.cubicTo(50 - top_half, top + (bottom - top) * 0.45, 50 - bottom_half + 4, bottom - 4,
                 50 - bottom_half, bottom);
    path.lineTo(50 + bottom_half, bottom);
    path.cubicTo(50 + bottom_half - 4, bottom - 4, 50 + top_half, top + (bottom - top) * 0.45,
                 50 + top_half, top);
    path.closeSubpath();
    return path;
}

PieceDesign Pawn() {
    PieceDesign d;
    d.layers = {Flare(48, 11, 82, 24), RoundRect(22, 80, 56, 11, 3), Ellipse(50, 49, 15, 4.5),
                Circle(50, 33, 12.5)};
    return d;
}

PieceDesign Knight() {
    PieceDesign d;
    QPainterPath head;
    head.moveTo(28, 84);
    head.cubicTo(30, 72, 40, 64, 47, 57);
    head.cubicTo(40, 60, 31, 63, 24, 63);
    head.cubicTo(17, 63, 13, 58, 14, 53);
    head.cubicTo(15, 48, 19, 44, 24, 40);
    head.lineTo(39, 23);
    head.cubicTo(41, 19, 43, 15, 45, 12);
    head.lineTo(50, 4);
    head.lineTo(55, 12);
    head.cubicTo(69, 15, 81, 29, 83, 49);
    head.cubicTo(85, 65, 81, 76, 79, 84);
    head.closeSubpath();
    d.layers = {head, RoundRect(22, 81, 61, 10, 3)};
    d.lines.moveTo(60, 19);
    d.lines.cubicTo(71, 27, 76, 42, 75, 60);
    d.lines.moveTo(15, 56);
    d.lines.lineTo(22, 56);
    d.dots = Ellipse(45, 28, 4, 3) | Circle(21, 51, 2.2);
    return d;
}

PieceDesign Bishop() {
    PieceDesign d;
    QPainterPath mitre;
    mitre.moveTo(50, 15);
    mitre.cubicTo(62, 24, 70, 36, 65, 48);
    mitre.cubicTo(62, 54, 57, 57, 50, 57);
    mitre.cubicTo(43, 57, 38, 54, 35, 48);
    mitre.cubicTo(30, 36, 38, 24, 50, 15);
    mitre.closeSubpath();
    d.layers = {Flare(60, 9, 83, 22), RoundRect(22, 81, 56, 10, 3), Ellipse(50, 60, 15, 4.5), mitre,
                Circle(50, 11.5, 5)};
    d.lines.moveTo(58, 27);
    d.lines.lineTo(48, 41);
    return d;
}

PieceDesign Rook() {
    PieceDesign d;
    const QPainterPath top = Polygon({{25, 13},
                                      {34, 13},
                                      {34, 21},
                                      {44, 21},
                                      {44, 13},
                                      {56, 13},
                                      {56, 21},
                                      {66, 21},
                                      {66, 13},
                                      {75, 13},
                                      {75, 34},
                                      {25, 34}});
    d.layers = {Polygon({{32, 38}, {68, 38}, {70, 76}, {30, 76}}), RoundRect(25, 72, 50, 9, 2),
                RoundRect(20, 80, 60, 11, 3), RoundRect(29, 33, 42, 7, 1.5), top};
    return d;
}

PieceDesign Queen() {
    PieceDesign d;
    const QPainterPath crown = Polygon({{17, 27},
                                        {33, 50},
                                        {36, 21},
                                        {45, 47},
                                        {50, 17},
                                        {55, 47},
                                        {64, 21},
                                        {67, 50},
                                        {83, 27},
                                        {69, 62},
                                        {31, 62}});
    d.layers = {Flare(62, 18, 83, 24),    RoundRect(21, 81, 58, 10, 3), crown,
                Ellipse(50, 62, 20, 4.5), Circle(17, 25, 4.8),          Circle(36, 18.5, 4.8),
                Circle(50, 14, 4.8),      Circle(64, 18.5, 4.8),        Circle(83, 25, 4.8)};
    return d;
}

PieceDesign King() {
    PieceDesign d;
    QPainterPath crown;
    crown.moveTo(31, 66);
    crown.cubicTo(15, 57, 11, 41, 21, 34);
    crown.cubicTo(30, 28, 42, 32, 50, 43);
    crown.cubicTo(58, 32, 70, 28, 79, 34);
    crown.cubicTo(89, 41, 85, 57, 69, 66);
    crown.closeSubpath();
    const QPainterPath cross = Polygon({{47, 4},
                                        {53, 4},
                                        {53, 10},
                                        {59, 10},
                                        {59, 16},
                                        {53, 16},
                                        {53, 24},
                                        {47, 24},
                                        {47, 16},
                                        {41, 16},
                                        {41, 10},
                                        {47, 10}});
    d.layers = {Flare(65, 18, 83, 24),
                RoundRect(21, 81, 58, 10, 3),
                crown,
                Ellipse(50, 33, 7, 9.5),
                cross,
                Ellipse(50, 65, 20, 4.5)};
    d.lines.moveTo(30, 56);
    d.lines.cubicTo(42, 50, 58, 50, 70, 56);
    return d;
}

// Strip column order: pawn, knight, bishop, rook, queen, king.
PieceDesign Design(int column) {
    switch (column) {
        case 0:
            return Pawn();
        case 1:
            return Knight();
        case 2:
            return Bishop();
        case 3:
            return Rook();
        case 4:
            return Queen();
        default:
            return King();
    }
}

// Samples within `distance` (chessboard steps) of the outside of a silhouette.
std::vector<bool> NearEdge(const std::vector<bool>& inside, int size, int distance) {
    std::vector<int> steps(inside.size(), -1);
    std::deque<int> todo;
    for (size_t i = 0; i < inside.size(); ++i) {
        if (!inside[i]) {
            steps[i] = 0;
            todo.push_back(int(i));
        }
    }
    while (!todo.empty()) {
        const int i = todo.front();
        todo.pop_front();
        if (steps[size_t(i)] >= distance)
            continue;
        const int x = i % size, y = i / size;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= size || ny >= size)
                    continue;
                const size_t n = size_t(ny) * size + nx;
                if (steps[n] < 0) {
                    steps[n] = steps[size_t(i)] + 1;
                    todo.push_back(int(n));
                }
            }
        }
    }
    std::vector<bool> near(inside.size());
    for (size_t i = 0; i < near.size(); ++i)
        near[i] = steps[i] >= 0 && steps[i] <= distance;
    return near;
}

PieceArt DrawPiece(int column, int cell) {
    const PieceDesign design = Design(column);
    // Lines get relatively heavier as the cell gets smaller, so that they survive shrinking.
    const double line = std::max(1.45, cell * 0.034);
    const double margin = 1.0 + line / 2;
    const int size = cell * kSupersample;
    QTransform transform;
    transform.scale(kSupersample, kSupersample);
    transform.translate(margin, margin);
    transform.scale((cell - 2 * margin) / 100.0, (cell - 2 * margin) / 100.0);
    const QPen pen(Qt::black, line * kSupersample, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    auto canvas = [size] {
        QImage image(size, size, QImage::Format_Grayscale8);
        image.fill(255);
        return image;
    };
    // Back to front: each shape filled, then outlined in black.
    auto draw = [&](QImage& image, Qt::GlobalColor fill, bool details) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QPainterPath& layer : design.layers) {
            const QPainterPath shape = transform.map(layer);
            painter.fillPath(shape, fill);
            painter.strokePath(shape, pen);
        }
        if (details) {
            painter.strokePath(transform.map(design.lines), pen);
            painter.fillPath(transform.map(design.dots), Qt::black);
        }
    };
    QImage white = canvas(), silhouette = canvas();
    draw(white, Qt::white, true);
    draw(silhouette, Qt::black, false);
    const std::vector<bool> white_ink = Dark(white);
    PieceArt art;
    art.size = size;
    art.inside = Enclosed(Dark(silhouette), size);
    // The black piece shows the white piece's lines that lie clear of its edge, in white.
    const std::vector<bool> edge =
        NearEdge(art.inside, size, int(std::lround(line * 1.6 * kSupersample)));
    const size_t n = art.inside.size();
    art.white_fill.resize(n);
    art.black_holes.resize(n);
    for (size_t i = 0; i < n; ++i) {
        art.white_fill[i] = art.inside[i] && !white_ink[i];
        art.black_holes[i] = art.inside[i] && white_ink[i] && !edge[i];
    }
    return art;
}

Shade Quantise(double lightness) {
    if (lightness < 0.25)
        return kBlack;
    if (lightness < 0.62)
        return kGrey;
    if (lightness < 0.87)
        return kSilver;
    return kWhite;
}

Cell Reduce(const PieceArt& art, int cell, bool sixteen_colours) {
    Cell out;
    const size_t n = size_t(cell) * cell;
    out.white_image.assign(n, kWhite);
    out.black_image.assign(n, kWhite);
    out.mask.assign(n, kWhite);
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            int inside = 0, white_light = 0, black_light = 0;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const size_t i =
                        size_t(y * kSupersample + sy) * art.size + x * kSupersample + sx;
                    if (!art.inside[i])
                        continue;
                    ++inside;
                    white_light += art.white_fill[i];
                    black_light += art.black_holes[i];
                }
            }
            const double coverage = double(inside) / (kSupersample * kSupersample);
            const size_t p = size_t(y) * cell + x;
            // The cell's outermost pixels are background whatever the artwork does there.
            if (x == 0 || y == 0 || x == cell - 1 || y == cell - 1)
                continue;
            const double white_lightness = inside ? double(white_light) / inside : 1.0;
            const double black_lightness = inside ? double(black_light) / inside : 1.0;
            if (!sixteen_colours) {
                if (coverage < 0.5)
                    continue;
                out.mask[p] = kBlack;
                out.white_image[p] = white_lightness < 0.5 ? kBlack : kWhite;
                out.black_image[p] = black_lightness < 0.5 ? kBlack : kWhite;
                continue;
            }
            if (coverage < 0.3)
                continue;
            if (coverage < 0.8) {
                // An edge pixel: opaque, drawn in grey whatever the piece colours.
                out.mask[p] = kGrey;
                out.white_image[p] = kGrey;
                out.black_image[p] = kGrey;
                continue;
            }
            out.mask[p] = kBlack;
            out.white_image[p] = Quantise(white_lightness);
            out.black_image[p] = Quantise(black_lightness);
        }
    }
    return out;
}

struct Strip {
    int cell;
    std::vector<Shade> pixels;  // 6 cell x 4 cell, top row first
};

Strip MakeStrip(int cell) {
    const bool sixteen = FourBitStrip(cell);
    Strip strip{cell, std::vector<Shade>(size_t(6) * cell * 4 * cell, kWhite)};
    const int width = kColumns * cell;
    for (int column = 0; column < kColumns; ++column) {
        const Cell c = Reduce(DrawPiece(column, cell), cell, sixteen);
        const std::vector<Shade>* rows[4] = {&c.white_image, &c.mask, &c.black_image, &c.mask};
        for (int row = 0; row < 4; ++row) {
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    strip.pixels[size_t(row * cell + y) * width + column * cell + x] =
                        (*rows[row])[size_t(y) * cell + x];
                }
            }
        }
    }
    return strip;
}

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A whole BMP file: 4 bits a pixel with the standard 16-colour table, or 1 bit with black and
// white; rows bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> EncodeBmp(const Strip& strip) {
    const int width = kColumns * strip.cell, height = 4 * strip.cell;
    const bool four_bits = FourBitStrip(strip.cell);
    const int bits = four_bits ? 4 : 1;
    const int colours = four_bits ? 16 : 2;
    const std::uint32_t stride = ((width * bits + 31) / 32) * 4;
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    const std::uint32_t image_bytes = stride * height;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + image_bytes);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);
    Put32(out, image_bytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colours);
    Put32(out, colours);
    if (four_bits) {
        static const std::uint32_t palette[16] = {
            0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        for (std::uint32_t rgb : palette) {  // stored blue, green, red, reserved
            out.push_back(rgb & 0xFF);
            out.push_back((rgb >> 8) & 0xFF);
            out.push_back((rgb >> 16) & 0xFF);
            out.push_back(0);
        }
    } else {
        for (std::uint8_t byte : {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})
            out.push_back(byte);
    }
    static const std::uint8_t index4[4] = {0, 8, 7, 15};  // black, grey, silver, white
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const Shade shade = strip.pixels[size_t(y) * width + x];
            if (four_bits) {
                row[x / 2] |= index4[shade] << (x % 2 ? 0 : 4);
            } else if (shade == kWhite) {
                row[x / 8] |= 0x80 >> (x % 8);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

QImage Preview(const Strip& strip, int zoom) {
    const int width = kColumns * strip.cell, height = 4 * strip.cell;
    QImage image(width * zoom, height * zoom, QImage::Format_RGB32);
    static const QRgb colour[4] = {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192),
                                   qRgb(255, 255, 255)};
    for (int y = 0; y < height * zoom; ++y) {
        for (int x = 0; x < width * zoom; ++x)
            image.setPixel(x, y, colour[strip.pixels[size_t(y / zoom) * width + x / zoom]]);
    }
    return image;
}

bool WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
               qint64(bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: piecestrips <output folder> [<preview folder>]\n");
        return 2;
    }
    for (int cell : {PIECE_STRIP_CELLS}) {
        const Strip strip = MakeStrip(cell);
        const QString bmp = QString("%1/strip%2.bmp").arg(argv[1]).arg(cell);
        if (!WriteFile(bmp, EncodeBmp(strip))) {
            std::fprintf(stderr, "piecestrips: cannot write %s\n", qPrintable(bmp));
            return 1;
        }
        if (argc > 2)
            Preview(strip, 4).save(QString("%1/strip%2.png").arg(argv[2]).arg(cell));
    }
    return 0;
}

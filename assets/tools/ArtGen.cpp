// Writes the repetitive sprites as SVG files under the folder given on the
// command line: the 52 card faces and the back ("Games/Cards/0".."51", "-1"),
// the built-in avatars ("Art/Avatars/1".."12") and the chips in their colours.
// Card id = (rank - 1) * 4 + suit; suits are spades, clubs, diamonds, hearts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Suit shapes drawn in a 100 x 100 box.
const char* const kSuitPaths[4] = {
    // spade
    "M50 2C78 30 98 44 98 62C98 77 87 86 75 86C66 86 59 82 55 75C56 87 61 94 69 100H31C39 94 44 87 45 75"
    "C41 82 34 86 25 86C13 86 2 77 2 62C2 44 22 30 50 2Z",
    // club
    "M50 4A22 22 0 1 1 49.9 4ZM26 38A22 22 0 1 1 25.9 38ZM74 38A22 22 0 1 1 73.9 38Z"
    "M45 52C45 78 40 91 31 100H69C60 91 55 78 55 52Z",
    // diamond
    "M50 0L88 50L50 100L12 50Z",
    // heart
    "M50 96C22 70 2 52 2 30C2 13 14 2 28 2C38 2 46 8 50 17C54 8 62 2 72 2C86 2 98 13 98 30C98 52 78 70 50 "
    "96Z",
};
// Indexed by suit in the same order as kSuitPaths: two black suits, then two red ones.
const char* const kSuitColors[4] = {"#1b1d24", "#1b1d24", "#c8202f", "#c8202f"};
// Indexed by rank 1 to 13; the empty entry 0 lets the rank serve as the index without a shift.
const char* const kRankText[14] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// Returns one path element with the suit centred on (x, y) and its 100-unit box shrunk to size. It
// sets no fill, so the shape takes its colour from the group around it. With flip it is turned by
// 180 degrees about its own centre.
std::string Suit(int suit, double x, double y, double size, bool flip = false) {
    char buf[1024];
    double s = size / 100.0;
    // SVG applies a transform list from right to left: scale, shift the centre of the box to the
    // origin, turn, then move to (x, y). Changing the order would turn the shape about its corner.
    // Without the turn, the shift and the move merge into one translate.
    if (flip)
        std::snprintf(buf, sizeof buf,
                      "<path transform=\"translate(%.2f %.2f) rotate(180) translate(%.2f %.2f) scale(%.4f)\" "
                      "d=\"%s\"/>",
                      x, y, -size / 2, -size / 2, s, kSuitPaths[suit]);
    else
        std::snprintf(buf, sizeof buf, "<path transform=\"translate(%.2f %.2f) scale(%.4f)\" d=\"%s\"/>",
                      x - size / 2, y - size / 2, s, kSuitPaths[suit]);
    return buf;
}

// Pip places of the number cards on the 120 x 168 face, as "column row" digit
// pairs: columns 0..2 left to right, rows 0..8 top to bottom.
const char* Pips(int rank) {
    // Entries 0 and 1 are empty because the ace is drawn apart in CardFace. The table ends at 10,
    // so court ranks must not get here.
    static const char* const table[11] = {
        "",
        "",
        "10 18",
        "10 14 18",
        "00 20 08 28",
        "00 20 14 08 28",
        "00 20 04 24 08 28",
        "00 20 04 24 08 28 12",
        "00 20 04 24 08 28 12 16",
        "00 20 03 23 05 25 08 28 14",
        "00 20 03 23 05 25 08 28 11 17",
    };
    return table[rank];
}

// Builds a face in layers: paper, two corner indices, then a centre that depends on the rank. The
// id must be 0 to 51, as the suit and rank tables are read without a range check.
std::string CardFace(int id) {
    // Id 0 is the ace of spades; id 51 gives suit 3 and rank 13, the king of hearts.
    int suit = id % 4;
    int rank = id / 4 + 1;
    const char* color = kSuitColors[suit];
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"168\" viewBox=\"0 0 120 168\">"
        "<defs><linearGradient id=\"p\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#fffdf6\"/><stop offset=\"1\" "
        "stop-color=\"#ece6d6\"/></linearGradient></defs>"
        "<rect x=\"1.5\" y=\"1.5\" width=\"117\" height=\"165\" rx=\"10\" fill=\"url(#p)\" "
        "stroke=\"#b08a3a\" "
        "stroke-width=\"3\"/>";
    // The texts and suit shapes that follow inherit their colour from this group.
    svg += "<g fill=\"" + std::string(color) + "\">";
    // Corner indices.
    char buf[512];
    // The two characters of "10" take more width than one, hence the smaller font for that rank.
    std::snprintf(buf, sizeof buf,
                  "<text x=\"17\" y=\"30\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"%d\" "
                  "text-anchor=\"middle\">%s</text>",
                  rank == 10 ? 21 : 25, kRankText[rank]);
    svg += buf;
    svg += Suit(suit, 17, 45, 18);
    // The same index turned about (60, 84), the centre of the face, so the suit at (17, 45) lands
    // at (103, 123) in the opposite corner. This string carries a whole suit path as well; a much
    // longer shape would need a larger buf, since snprintf cuts off what does not fit.
    std::snprintf(buf, sizeof buf,
                  "<g transform=\"rotate(180 60 84)\"><text x=\"17\" y=\"30\" font-family=\"DejaVu Sans\" "
                  "font-weight=\"bold\" font-size=\"%d\" text-anchor=\"middle\">%s</text>%s</g>",
                  rank == 10 ? 21 : 25, kRankText[rank], Suit(suit, 17, 45, 18).c_str());
    svg += buf;

    if (rank == 1) {
        svg += Suit(suit, 60, 84, 58);
    } else if (rank <= 10) {
        std::string pips = Pips(rank);
        // Each place takes two digits and a space, hence the step of 3. The last one has no space
        // behind it, and i + 1 < size still lets both its digits through.
        for (size_t i = 0; i + 1 < pips.size(); i += 3) {
            int col = pips[i] - '0';
            int row = pips[i + 1] - '0';
            // Columns fall on x = 40, 60 and 80, rows on y = 36 to 132 in steps of 12, so "14" is
            // the centre (60, 84). Rows below the middle are drawn upside down. The nine and ten
            // have rows only 24 units apart, and their pips are 19 units instead of 22.
            svg += Suit(suit, 40 + col * 20.0, 36 + row * 12.0, rank >= 9 ? 19 : 22, row > 4);
        }
    } else {
        // Court cards: a gold frame holding the letter over a large suit.
        svg += "</g><rect x=\"30\" y=\"30\" width=\"60\" height=\"108\" rx=\"6\" fill=\"#f6ecd0\" "
               "stroke=\"#c9a04a\" "
               "stroke-width=\"2.5\"/><rect x=\"34\" y=\"34\" width=\"52\" height=\"100\" rx=\"4\" "
               "fill=\"none\" "
               "stroke=\"#c9a04a\" stroke-width=\"1\"/>";
        // The card's colour group was closed ahead of the frame, so the faint suit brings a group
        // of its own with the same colour at 18 percent opacity.
        svg +=
            "<g fill=\"" + std::string(color) + "\" fill-opacity=\"0.18\">" + Suit(suit, 60, 84, 50) + "</g>";
        // Opens the colour group again for the letter. The closing tag after the branches then has
        // a group to close in all three cases.
        svg += "<g fill=\"" + std::string(color) + "\">";
        std::snprintf(
            buf, sizeof buf,
            "<text x=\"60\" y=\"100\" font-family=\"DejaVu Serif\" font-weight=\"bold\" font-size=\"46\" "
            "text-anchor=\"middle\">%s</text>",
            kRankText[rank]);
        svg += buf;
    }
    svg += "</g></svg>\n";
    return svg;
}

// The inner panel is painted twice on the same rectangle: first the red gradient, then the
// lattice, whose tiles have no fill and let the gradient show between the lines.
std::string CardBack() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"168\" viewBox=\"0 0 120 168\">"
           "<defs><pattern id=\"l\" width=\"12\" height=\"12\" patternUnits=\"userSpaceOnUse\">"
           "<path d=\"M0 6L6 0L12 6L6 12Z\" fill=\"none\" stroke=\"#c9a04a\" stroke-opacity=\"0.45\" "
           "stroke-width=\"1\"/></pattern>"
           "<radialGradient id=\"g\" cx=\"0.5\" cy=\"0.5\" r=\"0.7\"><stop offset=\"0\" "
           "stop-color=\"#8e1b2a\"/>"
           "<stop offset=\"1\" stop-color=\"#4a0b15\"/></radialGradient></defs>"
           "<rect x=\"1.5\" y=\"1.5\" width=\"117\" height=\"165\" rx=\"10\" fill=\"#f6efe0\" "
           "stroke=\"#b08a3a\" "
           "stroke-width=\"3\"/>"
           "<rect x=\"9\" y=\"9\" width=\"102\" height=\"150\" rx=\"6\" fill=\"url(#g)\"/>"
           "<rect x=\"9\" y=\"9\" width=\"102\" height=\"150\" rx=\"6\" fill=\"url(#l)\"/>"
           "<rect x=\"13\" y=\"13\" width=\"94\" height=\"142\" rx=\"4\" fill=\"none\" stroke=\"#e3c275\" "
           "stroke-width=\"1.5\"/>"
           "<circle cx=\"60\" cy=\"84\" r=\"24\" fill=\"#4a0b15\" stroke=\"#e3c275\" stroke-width=\"3\"/>"
           "<path d=\"M48 72H72V76L54 94H72V98H48V94L66 76H48Z\" fill=\"#e3c275\"/>"
           "</svg>\n";
}

// A built-in avatar: a portrait silhouette on a coloured disc.
std::string Avatar(int n) {
    // n runs from 1 to 12 and is used as n - 1 in these tables. The clothes take the colour six
    // places further on, wrapping round: avatar 1 has disc colour 0 and clothes colour 6, avatar
    // 12 has 11 and 5, so the two differ for each avatar.
    static const char* const bg[12] = {"#2f6f9f", "#9f3f3f", "#3f8f5f", "#8f6f2f", "#6f3f8f", "#2f8f8f",
                                       "#af5f2f", "#4f5f9f", "#8f2f6f", "#5f7f2f", "#7f4f3f", "#3f4f5f"};
    static const char* const skin[12] = {"#f2c9a0", "#e0ac7e", "#c68a5e", "#f5d5b5", "#a86f4b", "#ebbd91",
                                         "#d9a173", "#f0c8a4", "#8d5b3c", "#e8b98f", "#f7dcc0", "#b77c55"};
    static const char* const hair[12] = {"#2b1d12", "#d8b04a", "#5a3420", "#1a1a1a", "#a8452a", "#3b2a1e",
                                         "#e8e0d0", "#1a1a1a", "#6b4a2a", "#2b1d12", "#c07a30", "#4a4a4a"};
    char buf[2048];
    // Long hair falls to 1, 4, 7 and 10, a cap to 4, 8 and 12. Number 4 gets both, and the others
    // without a cap get the short hair on top.
    bool longHair = n % 3 == 1;
    bool cap = n % 4 == 0;
    // Later elements cover earlier ones: the long hair lies behind the shoulders and face, the cap
    // or short hair in front of the head. The c_str() pointers belong to temporaries that live
    // until this whole call is done; taking them out into pointer variables first would leave them
    // dangling.
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">"
        "<defs><radialGradient id=\"b\" cx=\"0.5\" cy=\"0.35\" r=\"0.75\"><stop offset=\"0\" "
        "stop-color=\"%s\"/>"
        "<stop offset=\"1\" stop-color=\"#11151c\"/></radialGradient>"
        "<clipPath id=\"c\"><circle cx=\"64\" cy=\"64\" r=\"60\"/></clipPath></defs>"
        "<circle cx=\"64\" cy=\"64\" r=\"62\" fill=\"url(#b)\"/>"
        "<g clip-path=\"url(#c)\">"
        "%s"
        "<path d=\"M14 128C14 96 36 84 64 84C92 84 114 96 114 128Z\" fill=\"%s\"/>"
        "<rect x=\"55\" y=\"70\" width=\"18\" height=\"18\" rx=\"6\" fill=\"%s\"/>"
        "<ellipse cx=\"64\" cy=\"56\" rx=\"22\" ry=\"26\" fill=\"%s\"/>"
        "%s"
        "<circle cx=\"56\" cy=\"58\" r=\"2.6\" fill=\"#1d1410\"/><circle cx=\"72\" cy=\"58\" r=\"2.6\" "
        "fill=\"#1d1410\"/>"
        "<path d=\"M57 68Q64 73 71 68\" fill=\"none\" stroke=\"#7a3b2a\" stroke-width=\"2\" "
        "stroke-linecap=\"round\"/>"
        "</g>"
        "</svg>\n",
        bg[n - 1],
        longHair
            ? ("<path d=\"M36 60C36 30 92 30 92 60V100H36Z\" fill=\"" + std::string(hair[n - 1]) + "\"/>")
                  .c_str()
            : "",
        bg[(n + 5) % 12], skin[n - 1], skin[n - 1],
        cap ? "<path d=\"M40 46C40 26 88 26 88 46Z\" fill=\"#c9a04a\"/><rect x=\"38\" y=\"42\" width=\"56\" "
              "height=\"6\" rx=\"3\" fill=\"#8a6a24\"/>"
            : (std::string(
                   "<path d=\"M42 54C40 32 88 30 86 54C80 42 66 38 52 44C48 46 45 50 42 54Z\" fill=\"") +
               hair[n - 1] + "\"/>")
                  .c_str());
    return buf;
}

// A chip seen from above: the rim in the chip's colour with white inserts.
std::string Chip(const char* body, const char* dark) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">";
    svg += std::string("<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"") + body + "\" stroke=\"" + dark +
           "\" stroke-width=\"2\"/>";
    // The insert is drawn once at the top of the rim and turned about the centre (32, 32) by 0,
    // 60, up to 300 degrees, which spreads the six evenly.
    for (int i = 0; i < 6; ++i) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"28\" y=\"2.5\" width=\"8\" height=\"10\" rx=\"1.5\" fill=\"#f4f1ea\" "
                      "transform=\"rotate(%d 32 32)\"/>",
                      i * 60);
        svg += buf;
    }
    // From back to front: a dark disc with a dashed ring, a smaller disc in the body colour, and a
    // faint white highlight set off towards the upper left.
    svg += std::string("<circle cx=\"32\" cy=\"32\" r=\"17\" fill=\"") + dark +
           "\" stroke=\"#f4f1ea\" stroke-width=\"1.5\" stroke-dasharray=\"3 2\"/>"
           "<circle cx=\"32\" cy=\"32\" r=\"12\" fill=\"" +
           body + "\"/><circle cx=\"26\" cy=\"24\" r=\"9\" fill=\"#ffffff\" fill-opacity=\"0.12\"/></svg>\n";
    return svg;
}

// Makes the missing folders first, because opening a stream does not create them. The result is
// the state of the stream after the text was put in, false for example when the file could not be
// opened. A failure to make the folders comes as an exception instead.
bool Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

// Returns 2 for a wrong number of arguments, 1 when Write reported a failure, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    fs::path root = argv[1];
    // The &= below still calls Write after a failure, so one bad sprite does not stop the others;
    // the error is reported once at the end.
    bool ok = true;
    for (int id = 0; id < 52; ++id)
        ok &= Write(root / "Games/Cards" / (std::to_string(id) + ".svg"), CardFace(id));
    ok &= Write(root / "Games/Cards/-1.svg", CardBack());
    for (int n = 1; n <= 12; ++n)
        ok &= Write(root / "Art/Avatars" / (std::to_string(n) + ".svg"), Avatar(n));
    // The name is the file name without its extension, body the main colour, dark the shade of the
    // edge and of the inner ring.
    struct {
        const char* name;
        const char* body;
        const char* dark;
    } chips[] = {{"ChipRed", "#c62a2a", "#7d1414"},   {"ChipBlue", "#2a5fc6", "#14317d"},
                 {"ChipGreen", "#2a9a4a", "#145a28"}, {"ChipBlack", "#2a2a30", "#0e0e12"},
                 {"ChipGold", "#d4a640", "#8a6a24"},  {"ChipPurple", "#7a3ac6", "#40187d"}};
    for (const auto& c : chips)
        ok &= Write(root / "Art/Chips" / (std::string(c.name) + ".svg"), Chip(c.body, c.dark));
    if (!ok) {
        std::fprintf(stderr, "cannot write the sprites under %s\n", argv[1]);
        return 1;
    }
    return 0;
}

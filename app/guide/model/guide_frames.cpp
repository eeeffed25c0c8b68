// The content of every frame of the main window's guide.
#include "guide_frames.h"
#include "details.h"
#include "guide_texts.h"

#include "forms/format.h"

namespace tw::guide {

// An unknown dType still gets a general word for means, while an unknown binaryType gives an empty
// string.
std::string esWord(const GuideDesign &d)
{
    if (d.dataType == 1)
        return T(d.dType == 1 ? "word.es.dw" : d.dType == 2 ? "word.es.dt" : "word.es.d");
    if (d.dataType == 2)
        return d.binaryType == 1 ? T("word.es.or") : d.binaryType == 3 ? T("word.es.rd") : std::string();
    return {};
}
namespace {
// Key suffix for the outcome: "2" for binary and "1" for everything else.
std::string dt(const GuideDesign &d) { return d.dataType == 2 ? "2" : "1"; }
std::string measure(const GuideDesign &d) { return T("word.measure." + dt(d)); }
std::string dispersion(const GuideDesign &d) { return T("word.dispersion." + dt(d)); }
std::string fmt(double v, std::u16string_view pattern) { return u8(tw::formatNumber(v, pattern)); }

// Section pages: number, title and document.
struct Section {
    int frame, part;
    const char *doc; // nullptr: the title is the document name
};
// Each frame listed here needs a title under "section." plus its number, and a non-null doc needs
// a matching "doc." entry. The search is linear, so the order of entries does not matter.
constexpr Section kSections[] = {{10, 1, nullptr},  {15, 2, nullptr},   {20, 3, nullptr},   {26, 4, nullptr},
                                 {30, 5, "30"},     {59, 6, "59"},      {79, 7, "79"},      {89, 8, "89"},
                                 {93, 9, nullptr},  {301, 10, "301"},   {305, 11, nullptr}, {312, 12, nullptr},
                                 {315, 13, nullptr}, {318, 14, nullptr}, {322, 15, nullptr}, {324, 16, nullptr},
                                 {327, 17, nullptr}};

// Returns a pointer into the static table, so it stays valid, or nullptr when the frame is not a
// section page.
const Section *sectionOf(int frame)
{
    for (const Section &s : kSections)
        if (s.frame == frame)
            return &s;
    return nullptr;
}

// The section title a frame's title repeats.
std::string sectionTitle(const GuideDesign &d, int frame)
{
    const std::string key = "section." + std::to_string(frame);
    // These two titles have a slot for the outcome's own term, so they cannot use the plain lookup
    // below.
    if (frame == 30)
        return T(key, {measure(d)});
    if (frame == 59)
        return T(key, {esWord(d)});
    return T(key);
}

void sectionPage(const GuideDesign &d, const Section &s, FrameContent &c)
{
    c.style = 2;
    c.text = T("section.part", {std::to_string(s.part), sectionTitle(d, s.frame)});
    // Chooses the document. Frame 10 uses its title, frame 79 uses "doc.79", and frames 30 and 59
    // have one document per outcome, such as "doc.30.2" for binary.
    if (!s.doc)
        c.docTag = sectionTitle(d, s.frame);
    else if (s.frame == 30 || s.frame == 59)
        c.docTag = T("doc." + std::string(s.doc) + "." + dt(d));
    else
        c.docTag = T("doc." + std::string(s.doc));
}

// Call this before building a text that quotes c.modifyCaption, or the caption goes in empty.
void modify(FrameContent &c, const std::string &tag, const std::string &caption)
{
    c.modifyTag = tag;
    c.modifyCaption = caption;
}

// Spans the rows of the design, from the first control at level L to the last one at level 1.
Highlight levels(const std::string &first, int L, const std::string &last) { return {first, L, last, 1}; }

// Fills the frames below 59 that are not section pages. Cases that end with break are marked as
// drawn after the switch; an unknown frame returns early with drawn false.
void mainFrames(const GuideDesign &d, int f, FrameContent &c)
{
    const int L = d.numLevels;
    const std::string C = lowerGroup(d, 1), Tg = lowerGroup(d, 0);
    switch (f) {
    case 0:
        c.style = 2;
        c.text = c.docTag = T("section.0");
        c.backHidden = true;
        break;
    case 1:
    case 2:
        c.title = T("frame." + std::to_string(f) + ".title");
        c.text = T("frame." + std::to_string(f) + ".text");
        break;
    case 11:
        c.title = T("frame.11.title");
        c.text = T("frame.11.text");
        c.optionGroup = true;
        modify(c, "popDesign", T("frame.11.modify"));
        break;
    case 12: {
        const std::string k = effectSizeKind(d);
        // Without a known effect size the frame has no title and no modify link, and the increment
        // sentence below receives empty strings for both of its slots.
        if (!k.empty()) {
            c.title = T("frame.12.title." + k);
            // "dw" and "dt" have separate titles but share one popup and one caption.
            modify(c, k == "or" ? "popOR" : k == "rd" ? "popRD" : "popd",
                   T("frame.12.modify." + std::string(k == "or" || k == "rd" ? k : "d")));
        }
        c.text = T("frame.12.spin");
        // A binary outcome offers four step sizes, down to 0.0001, and other outcomes three. The
        // numbers go through the formatter instead of standing in the text.
        if (d.dataType == 2)
            c.text += T("frame.12.steps.2",
                        {fmt(0.1, u"0.0"), fmt(0.01, u"0.00"), fmt(0.001, u"0.000"), fmt(0.0001, u"0.0000")});
        else
            c.text += T("frame.12.steps.1", {fmt(0.1, u"0.0"), fmt(0.01, u"0.00"), fmt(0.001, u"0.000")});
        c.text += T("frame.12.increment", {k.empty() ? std::string() : T("frame.12.value." + k), c.modifyCaption});
        c.highlight = Highlight{"pnlEffectSize", -1, "pnlEffectSize", -1};
        break;
    }
    case 13: {
        // The wizard page reuses the wording of the details window, so a change there shows here
        // as well.
        const DetailsTexts t = GetTextES(d, 0);
        c.title = t.yWiz;
        c.text = t.xWiz;
        c.highlight = Highlight{"pnlEffectSize", -1, "pnlEffectSize", -1};
        break;
    }
    case 16:
        c.title = T("frame.16.title");
        modify(c, "popAlpha", T("frame.16.modify"));
        c.text = T("frame.16.alpha", {fmt(d.alpha, u"0.000")});
        // Only 1 and 2 have a sentence; any other value skips it and so avoids a lookup of a key
        // built from it.
        if (d.tails == 1 || d.tails == 2)
            c.text += T("frame.16.tails." + std::to_string(d.tails));
        c.text += T("frame.16.rest", {c.modifyCaption});
        c.highlight = Highlight{"pnlAlphaTails", -1, "pnlAlphaTails", -1};
        break;
    case 21:
        c.title = T("frame.21.title");
        c.text = T("frame.21.text");
        break;
    case 22:
        c.title = T("frame.22.title");
        modify(c, "bndLabels", T("frame.22.modify"));
        c.text = T("frame.22.text", {groupName(d, 0), groupName(d, 1), c.modifyCaption});
        break;
    case 23: {
        modify(c, "popLevels", T("frame.23.modify"));
        // The 2 serves only the column-heading test, since the text names all levels.
        const DetailsTexts t = GetTextLevels(d, 2);
        c.title = t.yWiz;
        c.text = T("frame.23.text", {t.xWiz, c.modifyCaption});
        c.highlight = levels("txtName", L, "txtName");
        break;
    }
    case 24:
        c.title = T("frame.24.title");
        modify(c, "popLevels", T("frame.24.modify"));
        c.text = T("frame.24.text", {c.modifyCaption});
        c.highlight = levels("txtName", L, "txtName");
        break;
    case 25:
        c.title = T("frame.25.title");
        modify(c, "popRandomize", T("frame.25.modify"));
        c.text = T("frame.25.text", {GetTextRandomization(d, 2).xWiz, c.modifyCaption});
        c.highlight = levels("pnlLevel", L, "pnlLevel");
        break;
    case 27:
        c.title = T("frame.27.title");
        c.text = T("frame.27.text");
        c.highlight = levels("pnlNT", L, "pnlNC");
        break;
    case 31:
        c.title = T("frame.31.title", {measure(d)});
        modify(c, "popICCView", T("frame.31.modify"));
        // The dispersion is described for each level from the top down to level 2, so the number
        // of names grows with the depth. Depths other than 2 to 4 leave the text empty.
        if (L == 2)
            c.text = T("frame.31.text.2", {C, dispersion(d), lowerLevel(d, 2)});
        else if (L == 3)
            c.text = T("frame.31.text.3", {C, dispersion(d), lowerLevel(d, 3), lowerLevel(d, 2)});
        else if (L == 4)
            c.text = T("frame.31.text.4", {C, dispersion(d), lowerLevel(d, 4), lowerLevel(d, 3), lowerLevel(d, 2)});
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    case 32:
        c.title = T("frame.31.title", {measure(d)});
        modify(c, "popMean2", T("frame.32.modify", {groupName(d, 1)}));
        c.text = T("frame.32.text", {C, groupName(d, 1)});
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    case 33:
        c.title = T("frame.31.title", {measure(d)});
        c.text = T("frame.33.text", {C, dispersion(d), measure(d)});
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    case 34: {
        c.title = T("frame.34.title");
        const std::string M = measure(d);
        c.text = T("frame.34.open");
        // One line per level from the top down to level 2. The top level stands alone, and each
        // lower one is described within the level above: with three levels, level 3 first, then
        // level 2 within level 3.
        for (int k = L; k >= 2; --k)
            c.text += (k == L ? T("frame.34.top", {lowerLevel(d, k), M})
                              : T("frame.34.lower", {lowerLevel(d, k), M, lowerLevel(d, k + 1)})) +
                      LB;
        // For a binary outcome both the level 1 line and the total need only the level 1 name. For
        // means, level 1 is set within level 2 and the total takes the text from VarianceSum.
        if (d.dataType == 2) {
            c.text += T("frame.34.level1.2", {lowerLevel(d, 1)}) + PB + T("frame.34.total.2", {lowerLevel(d, 1)});
        } else {
            c.text += T("frame.34.level1.1", {lowerLevel(d, 1), lowerLevel(d, 2)}) + PB +
                      T("frame.34.total.1", {VarianceSum(d)});
        }
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    }
    case 35:
        c.title = T("frame.34.title");
        c.text = T(L == 2 ? "frame.35.open.2" : "frame.35.open.n") + PB;
        // Lines are parted by a line break, and the one for level 2 closes with a paragraph break.
        for (int k = L; k >= 2; --k)
            c.text += T("frame.35.level", {lowerLevel(d, k)}) + (k == 2 ? PB : LB);
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    case 36: {
        c.title = T("frame.36.title", {measure(d)});
        // Paragraphs are collected first so that breaks fall between them and none trails. Four
        // levels give four paragraphs for means, covering levels 4 to 1, and three for a binary
        // outcome, which has none for level 1.
        std::vector<std::string> paras;
        paras.push_back(T("frame.36.top." + dt(d), {lowerLevel(d, L)}));
        for (int k = L - 1; k >= 2; --k)
            paras.push_back(T("frame.36.middle." + dt(d), {lowerLevel(d, k), lowerLevel(d, k + 1)}));
        if (d.dataType == 1)
            paras.push_back(T("frame.36.level1.1", {lowerLevel(d, 1), lowerLevel(d, 2)}));
        for (size_t i = 0; i < paras.size(); ++i)
            c.text += (i ? PB : std::string()) + paras[i];
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    }
    case 37:
        c.title = T("frame.31.title", {measure(d)});
        modify(c, "popICCView", T("frame.31.modify"));
        c.text = T("frame.37.text");
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    case 38:
        c.title = T("frame.31.title", {measure(d)});
        // A metric other than 1 or 2 leaves the text and the modify link empty, but the title and
        // highlight still appear.
        if (d.iccMetric == 1 || d.iccMetric == 2) {
            const std::string m = std::to_string(d.iccMetric);
            modify(c, d.iccMetric == 1 ? "popICC" : "popMRange", T("frame.38.modify." + m));
            c.text = T("frame.38.text." + m, {c.modifyCaption});
        }
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    case 39: {
        const DetailsTexts t = GetTextICC(d, 2);
        c.title = t.yModify;
        c.text = t.xCurrent;
        c.highlight = levels("pnlICC", L, "pnlICC");
        break;
    }
    default:
        // Returns at once so the line after the switch cannot mark the frame as drawn.
        c.drawn = false;
        return;
    }
    c.drawn = true;
}
} // namespace


// Lists the window actions that go with a frame, in order: where a frame both ensures or shows a
// window and places it, placing comes second. Frames not named here have none.
std::vector<Effect> FrameEffects(const GuideDesign &d, int frame)
{
    switch (frame) {
    case 23: return {Effect::DetailsLevels};
    case 25: return {Effect::DetailsRole};
    case 27:
        // Views 1 and 2 hide the ICC part, view 3 shows it, and any other value changes nothing.
        if (d.iccViewMode == 1 || d.iccViewMode == 2)
            return {Effect::HideICC};
        return d.iccViewMode == 3 ? std::vector<Effect>{Effect::ShowICC} : std::vector<Effect>{};
    case 304: return {Effect::HideOptimal};
    case 308: return {Effect::EnsureOptimal, Effect::PlaceOptimal};
    case 309: return {Effect::EnsureOptimal};
    case 310: return {Effect::ShowOptimal};
    case 311: return {Effect::HideOptimal, Effect::HideMDES};
    case 313:
    case 319:
    case 320:
    case 321:
    case 323: return {Effect::HideMDES};
    case 317: return {Effect::ShowMDES, Effect::PlaceMDES};
    default: return {};
    }
}

// Gathers all a frame needs: its content from one of three builders, then its effects.
FrameContent BuildFrame(const GuideDesign &d, int frame)
{
    FrameContent c;
    // Section pages are looked up first because their numbers lie on both sides of the split at
    // 59. Frame 30 would otherwise reach mainFrames, which has no case for it, and frame 59 would
    // go to laterFrames.
    if (const Section *s = sectionOf(frame)) {
        sectionPage(d, *s, c);
        c.drawn = true;
    } else if (frame < 59) {
        mainFrames(d, frame, c);
    } else {
        laterFrames(d, frame, c);
    }
    // Set for every frame, whichever builder ran and whether or not it marked the frame as drawn.
    c.effects = FrameEffects(d, frame);
    return c;
}

} // namespace tw::guide

/*
 * Turns a step number and the graph's current state into the page the guide shows. One function
 * moves the step within its limits; the other starts from a default tip and lets a switch fill in
 * what differs for that step, with small helpers for the recurring shapes. Nothing is kept between
 * calls, so the texts depend only on the arguments.
 */
#include "graphguide.h"

#include "texts/textfill.h"

#include <algorithm>

namespace tw::graphwin {

// The sum is limited, so going on from 23 stays at 23 and going back from 0 stays at 0.
int GetTip(int current, int change) { return std::clamp(current + change, 0, kLastGraphTip); }

GraphTip BuildGraphTip(int step, const GuideInputs &in, const tw::texts::Catalogue &texts)
{
    const auto T = [&](const char *key) { return texts.Get(key); };
    const auto F = [&](const char *key, const std::string &v) { return tw::texts::Fill(T(key), {v}); };
    GraphTip tip;
    tip.step = step;
    // Paragraphs are joined by two carriage returns.
    const auto text = [&](std::initializer_list<std::string> parts) {
        std::string out;
        // The separator depends on what has been collected so far: an empty first part adds
        // nothing, an empty later one still adds its two returns.
        for (const std::string &p : parts)
            out += (out.empty() ? "" : "\r\r") + p;
        tip.text = out;
    };
    const auto section = [&](const char *part, const char *name) {
        tip.section = true;
        tip.text = T(part) + (name ? "\r\r" + T(name) : std::string());
    };
    const auto modify = [&](const char *band, const char *caption) {
        tip.modifyTag = band;
        tip.modifyCaption = T(caption);
    };
    // This is the stored caption of the "L None" tool, so changing that caption means changing it
    // here too.
    const bool noSeries = in.seriesCaption == "None";
    switch (step) {
    case 0:
        section("s0", nullptr);
        tip.hideDetailsButton = true;
        tip.backShown = false;
        break;
    case 1: tip.title = T("t1"); text({T("x1a"), T("x1b")}); break;
    case 2: section("s2", "s2b"); break;
    case 3: tip.title = T("t3"); text({T("x3a"), T("x3b"), T("x3c")}); break;
    case 4: section("s4", "s4b"); break;
    case 5:
        tip.title = T("t5");
        text({F("x5a", in.xCaption), T("x5b")});
        modify("popXAxis", "m5");
        break;
    case 6:
        tip.title = T("t6");
        if (in.manualRange)
            text({T("x6manual"), T("x6manualb")});
        else
            text({T("x6auto"), T("x6autob")});
        modify("popXAxisB", "m6");
        break;
    case 7: section("s7", "s7b"); break;
    case 8:
        tip.title = T("t8");
        if (noSeries)
            text({T("x8a"), T("x8none"), T("x8noneb")});
        else
            text({T("x8a"), F("x8set", in.seriesCaption), T("x8setb"), T("x8setc")});
        modify("popLAxis", "m8");
        break;
    case 9:
        tip.title = T("t9");
        if (noSeries)
            text({T("x9none")});
        else
            text({F("x9set", in.seriesCaption), F("x9setb", in.seriesCaption)});
        modify("popLAxis", "m8");
        break;
    case 10: section("s10", "s10b"); break;
    case 11:
        tip.title = T("t11");
        if (in.detailsOn)
            text({T("x11a"), T("x11on"), T("x11onb")});
        else
            text({T("x11a"), T("x11off"), T("x11offb")});
        modify("popDetailsA", "m11");
        break;
    case 12:
        tip.title = T("t11");
        if (!in.detailsOn)
            text({T("x12now"), T("x12a"), T("x12b")});
        else
            text({T("x12a"), T("x12b")});
        // Set whether or not the details were on already; only the extra first paragraph depends
        // on that.
        tip.detailsTurnedOn = true;
        modify("popDetailsA", "m11");
        break;
    case 13:
        tip.title = T("t11");
        text({T("x13a"), T("x13b"), T("x13c"), T("x13d")});
        // There is no modify call in this step, so the tag stays empty and the Modify button is
        // hidden.
        tip.detailsTurnedOn = true;
        break;
    case 14: {
        tip.title = T("t11");
        const char *corners[] = {"x14c1", "x14c2", "x14c3", "x14c4"};
        // Corners count from 1 and the array from 0, so corner 2 picks x14c2 at index 1; any
        // number outside 1 to 4 leaves the corner paragraph out.
        if (in.labelCorner >= 1 && in.labelCorner <= 4)
            text({T(corners[in.labelCorner - 1]), T("x14b")});
        else
            text({T("x14b")});
        tip.detailsTurnedOn = true;
        modify("popDetailsB", "m11");
        break;
    }
    case 15: section("s15", "s15b"); break;
    case 16: tip.title = T("t16"); text({T("x16a"), T(in.showCost ? "xon" : "xoff"), T("x16b")}); break;
    case 17: tip.title = T("t17"); text({T("x17a"), T(in.costInDetails ? "xon" : "xoff"), T("x17b")}); break;
    case 18: section("s18", "s18b"); break;
    case 19: tip.title = T("t19"); text({T("x19a"), T("x19b"), T("x19c")}); break;
    case 20: tip.title = T("t19"); text({T("x20a"), T("x20b")}); break;
    case 21: tip.title = T("t19"); text({T("x21a"), T("x21b")}); break;
    case 22:
        section("s22", "s22b");
        // The button state equals the default but is flagged as a change, so that a step back from
        // 23 can bring Next back.
        tip.nextChanged = true;
        tip.nextShown = true;
        break;
    case 23:
        tip.title = T("t23");
        text({T("x23a"), T("x23b")});
        tip.nextChanged = true;
        tip.nextShown = false;
        break;
    // A step outside 0 to 23 gives a tip with its number, the defaults and no texts.
    default: break;
    }
    return tip;
}

} // namespace tw::graphwin

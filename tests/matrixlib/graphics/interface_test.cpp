// The graphics members of _Calclib: plots; figures, windows and interaction;
// axes and annotation; surfaces, contours and images; graphics objects and
// colour maps, as published with their dispatch ids and numbers of outputs.
#include "member_table_check.h"

namespace sollarix::test {
namespace {

// Each row gives the name, the dispatch id and the number of outputs. Rows are grouped by family
// and not by id, which is harmless because CheckMemberTable finds them by name. It turns the
// position it finds into a slot and that into an id: area stands in slot 19, so its id ends in 19
// - 8 = 11 = 0x0B. The entry point is derived as well, so area needs area_v. A count of 0, as for
// findfigs or datetick, is a real expectation and not a missing value.
const std::vector<PublishedMember> kGraphics = {
    {"area", 0x6003000B, 1},
    {"bar", 0x60030019, 1},
    {"barh", 0x6003001C, 1},
    {"compass", 0x6003004A, 1},
    {"errorbar", 0x60030082, 1},
    {"feather", 0x6003008A, 1},
    {"fill", 0x60030096, 1},
    {"loglog", 0x6003010C, 1},
    {"pie", 0x60030155, 1},
    {"plot", 0x6003015A, 1},
    {"plotyy", 0x6003015C, 1},
    {"polar", 0x6003015E, 1},
    {"quiver", 0x60030170, 1},
    {"rgbplot", 0x6003017E, 1},
    {"rose", 0x60030182, 1},
    {"scatter", 0x60030189, 1},
    {"semilogx", 0x60030190, 1},
    {"semilogy", 0x60030191, 1},
    {"spy", 0x600301A8, 1},
    {"stairs", 0x600301AD, 1},
    {"stem", 0x600301AF, 1},
    {"capture", 0x60030035, 2},
    {"clf", 0x60030040, 1},
    {"clg", 0x60030041, 1},
    {"colordef", 0x60030045, 1},
    {"drawnow", 0x60030076, 1},
    {"figure", 0x60030093, 1},
    {"figure_close", 0x60030094, 1},
    {"findfigs", 0x6003009B, 0},
    {"gcbf", 0x600300B5, 1},
    {"gcbo", 0x600300B6, 2},
    {"gcf", 0x600300B8, 1},
    {"getframe", 0x600300BC, 1},
    {"ginput", 0x600300C0, 3},
    {"gtext", 0x600300C7, 1},
    {"hold", 0x600300CF, 1},
    {"ishold", 0x600300F1, 1},
    {"newplot", 0x60030141, 1},
    {"popupstr", 0x60030164, 1},
    {"refresh", 0x6003017B, 1},
    {"rotate3d", 0x60030185, 1},
    {"shg", 0x60030196, 1},
    {"truesize", 0x600301D9, 1},
    {"vbrefresh", 0x600301E2, 0},
    {"whitebg", 0x600301EA, 1},
    {"zoom", 0x600301F1, 1},
    {"mprint", 0x600301F8, 0},
    {"axes", 0x60030014, 1},
    {"axesposition", 0x60030015, 0},
    {"axis", 0x60030016, 1},
    {"box", 0x60030033, 1},
    {"caxis", 0x60030038, 1},
    {"cla", 0x6003003D, 1},
    {"colorbar", 0x60030044, 1},
    {"datetick", 0x60030067, 0},
    {"gca", 0x600300B4, 1},
    {"grid", 0x600300C5, 1},
    {"legend", 0x60030104, 1},
    {"subplot", 0x600301BF, 1},
    {"text", 0x600301CE, 1},
    {"title", 0x600301D2, 1},
    {"vbaxes", 0x600301E0, 1},
    {"view", 0x600301E5, 1},
    {"xlabel", 0x600301ED, 1},
    {"ylabel", 0x600301EE, 1},
    {"zlabel", 0x600301F0, 1},
    {"bar3", 0x6003001A, 1},
    {"bar3h", 0x6003001B, 1},
    {"clabel", 0x6003003E, 1},
    {"contour", 0x60030050, 2},
    {"contour3", 0x60030051, 1},
    {"contourf", 0x60030052, 1},
    {"getimage", 0x600300BD, 4},
    {"image", 0x600300D9, 1},
    {"imagesc", 0x600300DA, 1},
    {"imshow", 0x600300DC, 1},
    {"mesh", 0x60030125, 1},
    {"meshc", 0x60030126, 1},
    {"pcolor", 0x6003014F, 1},
    {"pie3", 0x60030156, 1},
    {"plot3", 0x6003015B, 1},
    {"ribbon", 0x6003017F, 1},
    {"scatter3", 0x6003018A, 1},
    {"shading", 0x60030195, 1},
    {"subimage", 0x600301BE, 1},
    {"surf", 0x600301C3, 1},
    {"surface", 0x600301C4, 1},
    {"surfc", 0x600301C5, 1},
    {"surfl", 0x600301C6, 1},
    {"autumn", 0x60030013, 1},
    {"bone", 0x60030032, 1},
    {"brighten", 0x60030034, 1},
    {"colormap", 0x60030046, 1},
    {"contrast", 0x60030053, 1},
    {"cool", 0x60030056, 1},
    {"copper", 0x60030057, 1},
    {"deleteobj", 0x60030070, 1},
    {"findall", 0x6003009A, 1},
    {"findobj", 0x6003009C, 1},
    {"flag", 0x6003009F, 1},
    {"gco", 0x600300B9, 1},
    {"gray", 0x600300C3, 1},
    {"grey", 0x600300C4, 1},
    {"hot", 0x600300D2, 1},
    {"hsv", 0x600300D3, 1},
    {"ishandle", 0x600300F0, 1},
    {"jet", 0x600300FE, 1},
    {"lines", 0x60030107, 1},
    {"mget", 0x6003012A, 1},
    {"mset", 0x60030136, 1},
    {"patch", 0x6003014E, 1},
    {"pink", 0x60030157, 1},
    {"prism", 0x6003016A, 1},
    {"spring", 0x600301A6, 1},
    {"summer", 0x600301C2, 1},
    {"white", 0x600301E9, 1},
    {"winter", 0x600301EC, 1},
    {"mline", 0x600301F5, 1},
};

TEST(GraphicsMembers, StandAtTheirPublishedPlaces) {
  // CheckMemberTable only walks the rows it is given, so a row dropped by mistake would go
  // unnoticed without this count. Adding or removing a graphics member means changing both the
  // table and this number.
  EXPECT_EQ(kGraphics.size(), 118u);
  // An unknown name ends the helper at its fatal check, so the rows behind it are not examined in
  // that run. Wrong ids, outputs or entry points are reported row by row and the walk goes on.
  CheckMemberTable(kGraphics);
}

// mprint and mline stand behind zoom, not at their alphabetical places.
TEST(GraphicsMembers, MprintAndMlineFollowZoom) {
  // Positions in kListMembers start at 0, so -1 marks a name not found. If mline or mprint is
  // missing, its -1 cannot be greater than the position before it and the check fails.
  int zoom = -1, mline = -1, mprint = -1;
  for (int k = 0; k < kListMemberCount; ++k) {
    // Made a std::string so that the comparisons below look at the characters and not at pointers.
    const std::string n = kListMembers[k].name;
    if (n == "zoom") zoom = k;
    if (n == "mline") mline = k;
    if (n == "mprint") mprint = k;
  }
  // The position in the list decides the slot and through it the dispatch id. The two checks form
  // a chain, zoom before mline before mprint, which agrees with the ids 0x1F1, 0x1F5 and 0x1F8 in
  // the table. Sorting the list by name would put both members among the other names with m and
  // change the ids behind them.
  EXPECT_GT(mline, zoom);
  EXPECT_GT(mprint, mline);
}

}  // namespace
}  // namespace sollarix::test

// The map that script tests host: "yard", 9 x 7 tiles of one floor with a
// spawn point, saved in the fixture's maps/ and chosen as the server's map,
// with the hook names filled and the script debug lines off.
#pragma once

#include "base/hooktable.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/mapfile.h"

#include "world/mapfixture.h"

namespace fw::testing {

class ScriptYard : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        inithooknames();
        newmap(9, 7, 7);
        addentity(ent_info_t, 2, 2);
        ASSERT_EQ(savemap("yard"), 1);
        freemap();
        cfg::sv_map[0] = "yard";
        cfg::debuglua = 0;
        conlines.clear();
    }
};

} // namespace fw::testing

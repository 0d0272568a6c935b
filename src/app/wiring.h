// Connecting the layers: what the console and the settings need from the
// subsystems above them, and what those subsystems add to the console.
#pragma once

namespace fw {

// Fills every slot of `links` with its subsystem's function, attaches the
// settings' effects to the settings table and registers the commands whose
// bodies reach across subsystems. Start-up calls it before any command runs;
// so does the reset of the whole process state.
void wirelayers();

} // namespace fw

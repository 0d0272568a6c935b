// Particles and visual effects in seven drawing layers.
#pragma once

namespace fw {

// Makes the seven empty particle layer lists at start-up.
void initparticlelists();

} // namespace fw

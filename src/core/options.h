// The settings registry: one option record per setting for the option dialogs.
#pragma once

namespace fw {

// Registers the option records at start-up.
void initoptions();

} // namespace fw

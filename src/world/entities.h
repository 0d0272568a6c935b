// Map entities: the entity type table.
#pragma once

namespace fw {

// Fills the entity type table once at start-up.
void initentitytypes();

} // namespace fw

-- The map's triggers: the names a list fires, the entities they run, and
-- the breakables that break.
watch("trigger")
watch("triggerentity")
watch("break")

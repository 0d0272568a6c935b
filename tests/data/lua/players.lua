-- What players do on the map: moves, tile entries and what they set off,
-- shots that may not damage, rescues, the projectiles they threw and leaving.
watch("move")
watch("movetile")
watch("vipescape")
watch("flagtake")
watch("flagcapture")
watch("dominate")
watch("hit")
watch("hostagerescue")
watch("projectile")
watch("leave")

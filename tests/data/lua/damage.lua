-- Damage and deaths: the hits on players, the kills and the deaths.
watch("hit")
watch("kill")
watch("die")

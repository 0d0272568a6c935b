-- Throws and launches, the portal gun and the bomb plant.
watch("attack")
watch("attack2")
watch("bombplant")

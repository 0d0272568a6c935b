-- What players do with items on the ground: drop them, walk over them and
-- take them.
watch("drop")
watch("walkover")
watch("collect")

-- What players do with items: buy them, drop them, walk over them and take
-- them from the ground.
watch("buy")
watch("drop")
watch("walkover")
watch("collect")

-- The round start.
watch("startround")

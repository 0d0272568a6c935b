-- Choosing a team and spawning into it.
watch("team")
watch("spawn")

-- The planted bomb's defuse and explosion.
watch("bombdefuse")
watch("bombexplode")

-- The hooks the frame raises in a hosted game: every 100 ms, every second,
-- every minute and every frame.
watch("ms100")
watch("second")
watch("minute")
watch("always")

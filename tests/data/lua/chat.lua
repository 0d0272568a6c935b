-- What players say and the rounds' announcements: chat, team chat, radio,
-- the server-action keys and the round's end.
watch("say")
watch("sayteam")
watch("radio")
watch("serveraction")
watch("endround")
